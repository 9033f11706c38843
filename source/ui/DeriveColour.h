#pragma once

#include "WidgetState.h"

#include <juce_graphics/juce_graphics.h>

namespace orbo::ui
{
    /** The look of a theme colour in a widget state. Disabled keeps the channels at 40 % alpha
        (transparent white for a transparent base). Pressed and hovered lay `reference` over `base`
        at an alpha that is smaller when the base is the brighter of the two (pressed 153 or 76,
        hovered 76 or 38); normal lays transparent white over it, as juce::Colour::overlaidWith
        computes it. */
    juce::Colour deriveColour (juce::Colour base, juce::Colour reference, WidgetState state);

    /** Perceived brightness of a colour, 0 to 1, ignoring alpha. */
    float perceivedBrightness (juce::Colour colour);
}
