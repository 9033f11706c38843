#pragma once

#include "ui/DesiredSize.h"
#include "ui/Label.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

namespace orbo::vintor
{

namespace detail
{
    /** The switch's button: only its light and the disabled and pressed overlays are drawn; the
        switch body is part of the editor's background picture. */
    class PanelSwitch : public juce::Button
    {
    public:
        explicit PanelSwitch (const juce::String& name);

        void enablementChanged() override;

    protected:
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };
}

/** A hardware-style toggle switch with its caption underneath (the master panel's Sync and Play). */
class SynthPanelSwitch : public ui::theme_system::ThemeHoldingComponent,
                         public ui::DesiredSize
{
public:
    SynthPanelSwitch (const juce::String& text, const juce::String& tooltip);

    void resized() override;
    juce::Rectangle<float> getDesiredSize() override { return { 0.0f, 0.0f, 48.0f, 80.0f }; }

    detail::PanelSwitch button;
    ui::Label label;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthPanelSwitch)
};

} // namespace orbo::vintor
