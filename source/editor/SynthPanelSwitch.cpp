/*
 * Draws the switch's light and its overlays, and lays the button out above its caption. The button
 * toggles on click, and its cursor is a pointing hand only while it is enabled.
 */
#include "editor/SynthPanelSwitch.h"
#include "ui/CentredColumn.h"

#include <cmath>

namespace orbo::vintor
{

namespace detail
{
    PanelSwitch::PanelSwitch (const juce::String& name) : juce::Button (name)
    {
        // Called once here so the cursor matches the enabled state from construction on, and not
        // only after the first change.
        enablementChanged();
    }

    void PanelSwitch::enablementChanged()
    {
        setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        juce::Button::enablementChanged();
    }

    void PanelSwitch::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
    {
        if (getToggleState())
        {
            g.setColour (juce::Colour (0xffff0000));
            // The light is a fixed 8-pixel circle near the top, drawn only while the switch is on;
            // it does not scale with the button.
            g.fillEllipse (11.0f, 6.0f, 8.0f, 8.0f);
        }

        const auto body = getLocalBounds().toFloat();
        constexpr float cornerSize = 2.0f;

        // isEnabled() is false when any parent is disabled as well.
        if (! isEnabled())
        {
            g.setColour (juce::Colour (0x33ffffff));
            // Both overlays cover the whole bounds, so the disabled and pressed shadings can
            // stack.
            g.fillRoundedRectangle (body, cornerSize);
        }

        if (shouldDrawButtonAsDown)
        {
            g.setColour (juce::Colour (0x1a000000));
            g.fillRoundedRectangle (body, cornerSize);
        }
    }
}

SynthPanelSwitch::SynthPanelSwitch (const juce::String& text, const juce::String& tooltip)
    : button (text),
      label (ui::TypefaceKind::Body, text, {}, juce::Justification::centredLeft)
{
    button.setTooltip (tooltip);
    button.setClickingTogglesState (true);

    addAndMakeVisible (button);
    addAndMakeVisible (label);
}

void SynthPanelSwitch::resized()
{
    const auto labelSize = label.getDesiredSize();

    auto box = ui::makeCentredColumn();

    box.items.add (juce::FlexItem (button).withMinWidth (30.0f).withMinHeight (41.0f).withMargin ({ 13.0f, 0.0f, 0.0f, 0.0f }));
    // The label's desired size is rounded up so that a fractional text width does not lose its
    // last pixel.
    box.items.add (juce::FlexItem (label)
                       .withMinWidth (std::ceil (labelSize.getWidth()))
                       .withMinHeight (std::ceil (labelSize.getHeight()))
                       .withMargin ({ 10.0f, 0.0f, 0.0f, 0.0f }));

    box.performLayout (getLocalBounds());
}

} // namespace orbo::vintor
