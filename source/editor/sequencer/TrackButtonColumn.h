#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::vintor
{
    /** Lays buttons out top to bottom, 38 pixels high and 3 apart, in the space there is. */
    template <typename Buttons>
    void layOutTrackButtonColumn (Buttons& buttons, int width, int height)
    {
        int y = 0;
        int remaining = height;

        for (auto& button : buttons)
        {
            const auto buttonHeight = juce::jmin (remaining, 38);
            button->setBounds (0, y, width, buttonHeight);
            const auto gap = juce::jmin (remaining - buttonHeight, 3);
            y += buttonHeight + gap;
            remaining -= buttonHeight + gap;
        }
    }
}
