#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace orbo::vintor::joined_button_row
{
    /** Lays out buttons side by side so that neighbours share one pixel column of outline: each
        takes its desired width, rounded up, from what is left of `width` (plus one pixel per join),
        so a row that is too narrow gives its last buttons less or nothing. `buttons` holds
        pointers to components with `getDesiredSize`. */
    template <typename Buttons>
    void layOut (const Buttons& buttons, int width, int height)
    {
        auto remaining = width + (int) std::size (buttons) - 1;
        int x = 0;

        for (auto& button : buttons)
        {
            const auto buttonWidth = juce::jmin (remaining, (int) std::ceil (button->getDesiredSize().getWidth()));
            button->setBounds (x, 0, buttonWidth, height);
            x += buttonWidth - 1;
            remaining -= buttonWidth;
        }
    }

    /** The size such a row wants: the buttons' desired widths less one pixel per join, by the
        tallest desired height. */
    template <typename Buttons>
    juce::Rectangle<float> desiredSize (const Buttons& buttons)
    {
        float width = 0.0f;
        float height = 0.0f;

        for (auto& button : buttons)
        {
            const auto size = button->getDesiredSize();
            width += size.getWidth();
            height = juce::jmax (height, size.getHeight());
        }

        const auto joins = std::size (buttons) > 0 ? (float) (std::size (buttons) - 1) : 0.0f;
        return { 0.0f, 0.0f, juce::jmax (width - joins, 0.0f), height };
    }
}
