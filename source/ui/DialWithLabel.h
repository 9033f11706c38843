#pragma once

#include "DesiredSize.h"
#include "Dial.h"
#include "Label.h"
#include "core/Signal.h"
#include "theme_system/ThemeHoldingComponent.h"

#include <memory>

namespace orbo::ui
{
    /** A dial above a label that shows the dial's name or its value, with small range markers
        around the knob, laid out from the theme's SizeSpec for the dial's kind. The value label is
        the dial's value text; editing it in place sets the dial from the typed text. */
    class DialWithLabel : public theme_system::ThemeHoldingComponent,
                          public DesiredSize
    {
    public:
        enum class LabelMode : std::int32_t
        {
            ShowValue = 0,              ///< the value label, always
            ShowName = 1,               ///< the name label, always
            ShowNameValueOnHover = 2    ///< the name label; the value label while the pointer is over it
        };

        /** Margins and marker sizes of one dial kind. */
        struct SizeSpec
        {
            float dialTopMargin = 0.0f;
            float labelTopMargin = 0.0f;
            float reservedGap = 0.0f;
            float markerGap = 0.0f;     ///< from the dial's edge to the marker ring
            float markerSize = 0.0f;    ///< diameter of the marker circle, length of the end ticks
        };

        /** The gap the label area adds below the label's own height. */
        static constexpr float labelPadding = 8.0f;

        DialWithLabel (DialKind kind, DialPolarity polarity, LabelMode labelMode,
                       const juce::String& name, const juce::String& tooltip);
        ~DialWithLabel() override;

        /** The widest label that the dial's range, name and value can need. */
        float getMaximumLabelWidth();

        juce::Rectangle<float> getDesiredSize() override;
        void resized() override;
        void paint (juce::Graphics&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        Dial dial;
        const DialKind dialKind;

    private:
        const LabelMode labelMode;

    public:
        Label nameLabel;
        Label valueLabel;

    private:
        SizeSpec getSizeSpec();
        void showValueLabel (bool shouldShowValue);
        juce::String getRangeEndText (double end) const;

        std::unique_ptr<Label> lowMeasuringLabel;
        std::unique_ptr<Label> highMeasuringLabel;
        Connection valueEditConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialWithLabel)
    };
}
