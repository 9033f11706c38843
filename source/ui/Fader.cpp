/*
 * Implements the themed linear fader. Its kind fixes the slider's direction, and painting and
 * sizing go to the theme's style for that kind. That style reads back the track geometry and the
 * pointer state. getRangeBounds maps values to rectangles on an inner track, and
 * getInteractionState uses the same mapping for the thumb to tell hovering over the thumb from
 * hovering elsewhere. Values are clamped and NaN is replaced before they become positions or text.
 */
#include "Fader.h"
#include "FiniteInRange.h"

#include <algorithm>

namespace orbo::ui
{
    namespace
    {
        // The track is at most 20 px thick, the inner track is inset 4 px on each side, and the
        // hover zone extends 5 px beyond the thumb.
        constexpr float maximumTrackThickness = 20.0f;
        constexpr float innerTrackInset = 4.0f;
        constexpr int thumbHoverMargin = 5;
    }

    Fader::Fader (FaderKind faderKind)
        : Styleable (static_cast<juce::Component&> (*this), faderKind)
    {
        setSliderStyle (ui::isVertical (faderKind) ? LinearVertical : LinearHorizontal);
        setTextBoxStyle (NoTextBox, true, 0, 0);
        // Hover and press trigger repaints, so the style can show changes of getInteractionState.
        setRepaintsOnMouseActivity (true);
    }

    Fader::~Fader() = default;

    juce::Rectangle<float> Fader::getTrackArea() const
    {
        if (getTextBoxPosition() == NoTextBox)
            return getLocalBounds().toFloat();

        // getSliderLayout needs a non-const slider.
        auto& self = const_cast<Fader&> (*this);
        return self.getLookAndFeel().getSliderLayout (self).sliderBounds.toFloat();
    }

    juce::Rectangle<float> Fader::getRangeBounds (double a, double b) const
    {
        const auto area = getTrackArea();
        const auto vertical = isVerticalFader();

        // For example, a vertical fader 30 by 200 gets a track 20 wide at x 5. Its inner track is
        // at ix 9, iy 4, iw 12, ih 192 and half 6, so value positions run from y 190 at the
        // minimum up to y 10 at the maximum.
        const auto thickness = std::min (vertical ? area.getWidth() : area.getHeight(), maximumTrackThickness);
        const auto track = vertical ? area.withSizeKeepingCentre (thickness, area.getHeight())
                                    : area.withSizeKeepingCentre (area.getWidth(), thickness);

        const auto ix = track.getX() + innerTrackInset;
        const auto iy = track.getY() + innerTrackInset;
        const auto iw = std::max (track.getWidth() - 2.0f * innerTrackInset, 0.0f);
        const auto ih = std::max (track.getHeight() - 2.0f * innerTrackInset, 0.0f);
        const auto half = (vertical ? iw : ih) / 2.0f;

        const auto start = vertical ? iy + ih - half : ix + half;
        const auto end = vertical ? iy + half : ix + iw - half;
        const auto positionOf = [&] (double v)
        {
            const auto shown = finiteInRange (v, getMinimum(), getMaximum(), getMinimum());
            const auto proportion = const_cast<Fader&> (*this).valueToProportionOfLength (shown);
            return start + (end - start) * (float) proportion;
        };

        const auto pa = positionOf (a);
        const auto pb = positionOf (b);

        // For a == b at y 100 and half 6, the result is a 12 by 12 square from y 94. If b lies
        // below a, the height clamps to 0.
        if (vertical)
            return { ix, std::min (pa + half, pb - half), iw, std::max (pa - pb + 2.0f * half, 0.0f) };

        // The horizontal case mirrors the vertical one, with positions growing to the right.
        return { std::min (pa - half, pb + half), iy, std::max (pb - pa + 2.0f * half, 0.0f), ih };
    }

    int Fader::getInteractionState() const
    {
        const auto screenPosition = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
        // The main mouse source's screen position is converted into this fader's coordinates.
        const auto pointer = getLocalPoint (nullptr, screenPosition).roundToInt();
        return getInteractionState (isMouseButtonDown (true), isMouseOver (true), pointer);
    }

    int Fader::getInteractionState (bool buttonDown, bool pointerOver, juce::Point<int> pointer) const
    {
        // A pressed button outranks hover, and pressFlag picks which pressed state is reported.
        if (buttonDown)
            return pressFlag ? pressedWithFlag : pressed;

        if (! pointerOver)
            return idle;

        const auto value = (double) (float) shownValueOf (*this);
        const auto thumb = getRangeBounds (value, value);
        // The thumb grows by 5 px each side and is tested half-open. A thumb at (9, 94) sized 12
        // gives a hover box from (4, 89) up to, but not including, (26, 111).
        const auto x = thumb.getX() - (float) thumbHoverMargin;
        const auto y = thumb.getY() - (float) thumbHoverMargin;
        const auto w = std::max (thumb.getWidth() + 2.0f * (float) thumbHoverMargin, 0.0f);
        const auto h = std::max (thumb.getHeight() + 2.0f * (float) thumbHoverMargin, 0.0f);

        const auto px = (float) pointer.x;
        const auto py = (float) pointer.y;
        return (x <= px && px < x + w && y <= py && py < y + h) ? overThumb : overFader;
    }

    juce::Rectangle<float> Fader::getDesiredSize()
    {
        if (auto style = getStyle())
            return style->getDesiredSize (*this);
        return {};
    }

    void Fader::paint (juce::Graphics& g)
    {
        if (auto style = getStyle())
            style->paint (g, *this);
    }

    void Fader::lookAndFeelChanged()
    {
        // The base class handles the change first, then the style cache is cleared so the next
        // paint looks up the new style.
        juce::Slider::lookAndFeelChanged();
        clearCache();
        repaint();
    }

    void Fader::enablementChanged()
    {
        repaint();
    }

    void Fader::valueChanged()
    {
        // The fader keeps no text of its own, so this is its only work on a value change.
        replaceNaNValue (*this);
    }

    juce::String Fader::getTextFromValue (double value)
    {
        return juce::Slider::getTextFromValue (shownValueOf (*this, value));
    }
}
