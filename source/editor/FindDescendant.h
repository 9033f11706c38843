#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::vintor
{

/** The first component of the given type below `root`, depth first in child order, or null. */
template <typename ComponentType>
ComponentType* findDescendant (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<ComponentType*> (child))
            return found;

        if (auto* found = findDescendant<ComponentType> (*child))
            return found;
    }

    return nullptr;
}

} // namespace orbo::vintor
