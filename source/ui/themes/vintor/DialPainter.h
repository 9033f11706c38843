#pragma once

#include "ui/ColourKind.h"
#include "ui/Dial.h"
#include "ui/theme_system/StyleBase.h"

#include <cstdint>

namespace orbo::ui::themes::vintor
{
    /** Draws a product dial over whatever lies behind it: a pointer line inside the knob area, an
        arc in the outer ring band showing how far the animated modulation offset moves the value,
        a marker across the band at the offset value, and a white veil when disabled. Geometry and
        colours come from the records the theme holds for the painter's kind. */
    class DialPainter : public theme_system::StyleBase<Dial>
    {
    public:
        struct SizeSpec
        {
            float ringWidth = 0.0f;   ///< with ringSpacing, the width of the outer band
            float ringSpacing = 0.0f;
            float reservedLength = 0.0f;
            float lineThickness = 0.0f; ///< of the pointer and the offset marker
            float pointerLength = 0.0f; ///< measured inward from the knob edge
            juce::Rectangle<float> desiredBounds;
        };

        struct ColourSpec
        {
            bool reservedFlag = false;
            std::int32_t reservedValueA = 0;
            std::int32_t reservedValueB = 0;
            ColourKind valueArcColour = ColourKind::Transparent; ///< Transparent: no arc
            ColourKind pointerColour = ColourKind::Transparent;  ///< also the marker, at alpha 0xbf
        };

        explicit DialPainter (DialKind specKind) : kind (specKind) {}

        void paint (juce::Graphics&, Dial&) override;
        juce::Rectangle<float> getDesiredSize (Dial&) override;

    private:
        const DialKind kind;
    };
}
