#pragma once

#include "core/Identifiers.h"

#include <juce_data_structures/juce_data_structures.h>

namespace orbo
{
    /** The pattern clipboard of one plug-in instance: "Copy" writes a pattern's tree into it and
        "Paste" reads it. Invalid until the first copy; never saved, so it outlives editor windows
        but not the instance. */
    struct Clipboard
    {
        /** Whether "Paste" has a pattern to paste. */
        bool holdsPattern() const { return content.isValid() && content.hasType (vintor::ids::PATTERN); }

        juce::ValueTree content;
    };
}
