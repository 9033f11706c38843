/*
 * Implements a linear slider that is its own look-and-feel, so the theme decides the thumb radius.
 * Installing itself routes every theme change through lookAndFeelChanged, which forces a
 * horizontal layout with no text box and lays the slider out again. Painting and desired size go
 * to the style that the theme gives its kind, and without a style it paints nothing and asks for
 * an empty size.
 */
#include "Slider.h"
#include "FiniteInRange.h"

namespace orbo::ui
{
    Slider::Slider (SliderKind sliderKind)
        : Styleable (static_cast<juce::Component&> (*this), sliderKind)
    {
        // JUCE calls lookAndFeelChanged when a look-and-feel is installed, so the style and text
        // box are set before the slider is first used.
        setLookAndFeel (this);
        applyCursor();
    }

    Slider::~Slider()
    {
        // Detaches before the LookAndFeel_V4 base is destroyed, so the component is never left
        // pointing at a look-and-feel that no longer exists.
        setLookAndFeel (nullptr);
    }

    juce::Rectangle<float> Slider::getDesiredSize()
    {
        if (auto style = getStyle())
            return style->getDesiredSize (*this);
        return {};
    }

    void Slider::paint (juce::Graphics& g)
    {
        if (auto style = getStyle())
            style->paint (g, *this);
    }

    void Slider::lookAndFeelChanged()
    {
        clearCache();

        if (getSliderStyle() != LinearHorizontal)
            setSliderStyle (LinearHorizontal);

        setTextBoxStyle (NoTextBox, true, 0, 0);

        // The thumb radius may have changed with the theme; JUCE maps positions to values from
        // the layout it computes when the slider is resized.
        resized();
        repaint();
    }

    void Slider::enablementChanged()
    {
        applyCursor();
        repaint();
    }

    void Slider::valueChanged()
    {
        replaceNaNValue (*this);
    }

    juce::String Slider::getTextFromValue (double value)
    {
        return juce::Slider::getTextFromValue (shownValueOf (*this, value));
    }

    int Slider::getSliderThumbRadius (juce::Slider&)
    {
        return getSpec<SliderKind, LookAndFeelSpec> (kind).thumbRadius;
    }

    void Slider::applyCursor()
    {
        setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    }
}
