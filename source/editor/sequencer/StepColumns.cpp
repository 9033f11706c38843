/*
 * Counts the STEP siblings that come before a step tree to give its index; other children are
 * skipped, and -1 means the tree was not found.
 */
#include "editor/sequencer/StepColumns.h"

#include "core/Identifiers.h"

namespace orbo::vintor::step_columns
{
    int stepIndexOf (const juce::ValueTree& stepTree)
    {
        int index = 0;

        for (const auto& child : stepTree.getParent())
        {
            if (child == stepTree)
                return index;

            if (child.hasType (ids::STEP))
                ++index;
        }

        return -1;
    }
}
