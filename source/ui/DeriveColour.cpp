/*
 * Computes colours that depend on widget state. A disabled colour keeps 40% of its alpha. A
 * hovered or pressed colour is overlaid with the reference colour, more weakly when the base looks
 * brighter than the reference. Any other state returns the base unchanged.
 */
#include "DeriveColour.h"

#include <cmath>

namespace orbo::ui
{
    float perceivedBrightness (juce::Colour colour)
    {
        const auto r = colour.getFloatRed();
        const auto g = colour.getFloatGreen();
        const auto b = colour.getFloatBlue();
        // The weights sum to 1, so white gives 1 and black gives 0. Green counts most and blue
        // least.
        return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    }

    juce::Colour deriveColour (juce::Colour base, juce::Colour reference, WidgetState state)
    {
        const auto transparentWhite = juce::Colour (0x00ffffffu);

        if (state == WidgetState::Disabled)
        {
            if (base.getAlpha() == 0)
                return transparentWhite;

            // Rounded to nearest, halves to even (the default floating-point rounding mode).
            const auto alpha = std::nearbyint (base.getAlpha() * 0.4);
            // Example: an alpha of 200 becomes 80, and 255 becomes 102.
            return base.withAlpha ((juce::uint8) juce::jmin (255.0, alpha));
        }

        auto tint = transparentWhite;

        if (state == WidgetState::Pressed || state == WidgetState::Hovered)
        {
            const bool baseIsBrighter = perceivedBrightness (base) > perceivedBrightness (reference);
            // The brighter base gets the weaker tint: 38 instead of 76 when hovered, 76 instead of
            // 153 when pressed.
            const int alpha = state == WidgetState::Pressed ? (baseIsBrighter ? 76 : 153)
                                                            : (baseIsBrighter ? 38 : 76);
            tint = reference.withAlpha ((juce::uint8) alpha);
        }

        // Overlaying transparent white leaves the base as it is.
        return base.overlaidWith (tint);
    }
}
