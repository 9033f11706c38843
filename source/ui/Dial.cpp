/*
 * Builds the themed rotary knob on top of juce::Slider. Construction and each look-and-feel or
 * parent change read the rotary range for the dial's kind from the theme. Painting and sizing go
 * to the style the Styleable base looks up, and do nothing when there is none. On each value
 * change a shown value first takes the place of a NaN, then valueText is refreshed, so a label
 * bound to it reads clamped text.
 */
#include "Dial.h"
#include "FiniteInRange.h"

#include <cmath>

namespace orbo::ui
{
    Dial::Dial (DialKind dialKind, DialPolarity polarityToUse, const juce::String& tooltip)
        : juce::Slider (RotaryVerticalDrag, NoTextBox),
          Styleable (static_cast<juce::Component&> (*this), dialKind),
          polarity (polarityToUse),
          modulation (this, 0.0, modulationGlideMilliseconds, easeOutQuint<double>, modulationFrameRateHz)
    {
        // A double-click or Alt-click returns the dial to defaultValue, which is 0.
        setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
        applyCursor();
        applyRotaryParameters();
        setTooltip (tooltip);
        // Called directly so that valueText holds the initial value's text before any change
        // arrives.
        valueChanged();
    }

    Dial::~Dial() = default;

    void Dial::setModulationOffset (double offset)
    {
        if (std::isfinite (offset))
            modulation.setTarget (offset);
    }

    juce::Rectangle<float> Dial::getDesiredSize()
    {
        if (auto style = getStyle())
            return style->getDesiredSize (*this);
        return {};
    }

    void Dial::lookAndFeelChanged()
    {
        // The cache is cleared first so the rotary parameters read next come from the new
        // look-and-feel.
        clearCache();
        applyRotaryParameters();
        repaint();
    }

    void Dial::enablementChanged()
    {
        applyCursor();
        repaint();
    }

    // Moving the dial under another themed parent may bring another rotary range into force.
    // JUCE calls this before it tells the component listeners, so the holder has not dropped
    // its cache yet: the old parent's range would stay.
    void Dial::parentHierarchyChanged()
    {
        clearCache();
        applyRotaryParameters();
    }

    void Dial::paint (juce::Graphics& g)
    {
        if (auto style = getStyle())
            style->paint (g, *this);
    }

    void Dial::valueChanged()
    {
        replaceNaNValue (*this);
        // The overridden getTextFromValue clamps, so this text never shows NaN or a value beyond
        // the range.
        valueText = getTextFromValue (getValue());
    }

    juce::String Dial::getTextFromValue (double value)
    {
        return juce::Slider::getTextFromValue (shownValueOf (*this, value));
    }

    void Dial::applyRotaryParameters()
    {
        const auto parameters = getSpec<DialKind, juce::Slider::RotaryParameters> (kind);
        setRotaryParameters (parameters);
    }

    void Dial::applyCursor()
    {
        // Re-run from enablementChanged, so the cursor follows every change of enablement.
        setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    }
}
