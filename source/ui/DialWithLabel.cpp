/*
 * Puts a dial above a name label and a value label that share one spot, plus two hidden labels
 * used only to measure the texts of the range ends. The value label's text refers to the dial's
 * valueText, and editing it sends the parsed value back to the dial. Desired size and layout both
 * take margins from the theme's SizeSpec for the dial's kind. They make the column as wide as the
 * widest of the dial and the four label texts. Painting draws range markers on a ring around the
 * knob. Listening to the dial's mouse events lets hover swap the labels.
 */
#include "DialWithLabel.h"
#include "core/NumberText.h"
#include "ui/CentredColumn.h"

#include <algorithm>
#include <cmath>

namespace orbo::ui
{
    DialWithLabel::DialWithLabel (DialKind kind, DialPolarity polarity, LabelMode mode,
                                  const juce::String& name, const juce::String& tooltip)
        : dial (kind, polarity, tooltip),
          dialKind (kind),
          labelMode (mode),
          nameLabel (TypefaceKind::Body, name, {}, juce::Justification::centredLeft),
          valueLabel (TypefaceKind::Body, {}, {}, juce::Justification::centredLeft),
          lowMeasuringLabel (std::make_unique<Label> (TypefaceKind::Body, juce::String(), juce::String(), juce::Justification::centredLeft)),
          highMeasuringLabel (std::make_unique<Label> (TypefaceKind::Body, juce::String(), juce::String(), juce::Justification::centredLeft))
    {
        dial.setName (name);
        valueLabel.textValue.referTo (dial.valueText);

        valueEditConnection = valueLabel.textEdited.connect ([this] (const juce::String& edited)
        {
            // The typed text is parsed by the dial's own text rules, and listeners hear of the
            // change asynchronously rather than inside the label's edit callback.
            dial.setValue (dial.getValueFromText (edited), juce::sendNotificationAsync);
        });

        nameLabel.setJustification (juce::Justification::centred);
        valueLabel.setJustification (juce::Justification::centred);

        // Only one label is visible at a time. Both are added as children so hover can swap them,
        // while the measuring labels are added but never shown.
        const auto showsValue = labelMode == LabelMode::ShowValue;
        auto& shown = showsValue ? valueLabel : nameLabel;
        auto& hidden = showsValue ? nameLabel : valueLabel;
        shown.setVisible (true);
        hidden.setVisible (false);
        addChildComponent (shown);
        addChildComponent (hidden);
        addAndMakeVisible (dial);
        addChildComponent (*lowMeasuringLabel);
        addChildComponent (*highMeasuringLabel);

        // Registering on the dial makes hovering over the knob itself reach mouseEnter and
        // mouseExit here.
        dial.addMouseListener (this, false);
    }

    DialWithLabel::~DialWithLabel()
    {
        // The dial member is still alive in the destructor body, so it is unregistered before it
        // could call back into this listener.
        dial.removeMouseListener (this);
    }

    DialWithLabel::SizeSpec DialWithLabel::getSizeSpec()
    {
        return getSpec<DialKind, SizeSpec> (dialKind);
    }

    // Range-end texts follow the dial's own text function when one is set. Otherwise they are
    // whole numbers for zero decimals (12.7 gives 13) and fixed-point text otherwise.
    juce::String DialWithLabel::getRangeEndText (double end) const
    {
        if (dial.textFromValueFunction != nullptr)
            return dial.textFromValueFunction (end);

        const auto decimals = dial.getNumDecimalPlacesToDisplay();
        if (decimals < 1)
            return juce::String (juce::roundToInt (end));

        return number_text::writeFixed (end, decimals);
    }

    // Measures the labels' current texts, so the result follows the present value text as well as
    // the name and both range ends, and the widest wins.
    float DialWithLabel::getMaximumLabelWidth()
    {
        lowMeasuringLabel->setText (getRangeEndText (dial.getMinimum()));
        highMeasuringLabel->setText (getRangeEndText (dial.getMaximum()));

        return std::max ({ lowMeasuringLabel->getDesiredSize().getWidth(),
                           highMeasuringLabel->getDesiredSize().getWidth(),
                           valueLabel.getDesiredSize().getWidth(),
                           nameLabel.getDesiredSize().getWidth() });
    }

    juce::Rectangle<float> DialWithLabel::getDesiredSize()
    {
        const auto spec = getSizeSpec();
        const auto dialSize = dial.getDesiredSize();
        const auto labelHeight = std::max (nameLabel.getDesiredSize().getHeight(), valueLabel.getDesiredSize().getHeight());

        // Height stacks dial, dial margin, the taller label, padding and label margin, for example
        // 40 + 4 + 14 + 8 + 2 = 68.
        return { 0.0f, 0.0f,
                 std::max (getMaximumLabelWidth(), dialSize.getWidth()),
                 dialSize.getHeight() + spec.dialTopMargin + labelHeight + labelPadding + spec.labelTopMargin };
    }

    void DialWithLabel::resized()
    {
        const auto spec = getSizeSpec();
        const auto dialSize = dial.getDesiredSize();

        auto box = makeCentredColumn();

        box.items.add (juce::FlexItem (dial)
                           .withWidth (dialSize.getWidth()).withHeight (dialSize.getHeight())
                           .withMinWidth (dialSize.getWidth()).withMinHeight (dialSize.getHeight())
                           .withMargin (juce::FlexItem::Margin (spec.dialTopMargin, 0.0f, 0.0f, 0.0f)));

        // The label item is as wide as the wider of the dial and the widest label text, and the
        // padding is added to its height.
        box.items.add (juce::FlexItem (nameLabel)
                           .withWidth (std::max (dialSize.getWidth(), getMaximumLabelWidth()))
                           .withHeight (nameLabel.getDesiredSize().getHeight() + labelPadding)
                           .withMargin (juce::FlexItem::Margin (spec.labelTopMargin, 0.0f, 0.0f, 0.0f)));

        box.performLayout (getLocalBounds().toFloat());
        // Only the name label is laid out, and the value label copies its bounds so that swapping
        // them never moves the text.
        valueLabel.setBounds (nameLabel.getBounds());
    }

    void DialWithLabel::paint (juce::Graphics& g)
    {
        const auto spec = getSizeSpec();
        // The dial's bounds grow by s on every side to reach the marker ring. For example, with a
        // dial 40 wide, gap 3 and size 4, s is 7, the radius is (40 + 14) / 2 = 27 and cx = x - 7
        // + 27, the dial's centre.
        const auto b = dial.getBoundsInParent().toFloat();
        const auto s = spec.markerGap + spec.markerSize;

        const auto radius = std::max (b.getWidth() + 2.0f * s, 0.0f) / 2.0f;
        const auto cx = b.getX() - s + radius;
        const auto cy = b.getY() - s + std::max (b.getHeight() + 2.0f * s, 0.0f) / 2.0f;

        // The theme's foreground colour at alpha 0x80 of 255.
        g.setColour (getSpec<ColourKind, juce::Colour> (ColourKind::Foreground).withAlpha ((juce::uint8) 0x80));

        const auto rotary = dial.getRotaryParameters();
        // Angles run clockwise from straight up. The proportion is mapped through the dial's start
        // and end angles, and y uses minus cosine because screen y grows downwards.
        const auto pointAt = [&] (double value, float r)
        {
            const auto proportion = (float) dial.valueToProportionOfLength (value);
            const auto angle = rotary.startAngleRadians + (rotary.endAngleRadians - rotary.startAngleRadians) * proportion;
            return juce::Point<float> (cx + r * std::sin (angle), cy - r * std::cos (angle));
        };
        // A radial line of length markerSize that ends on the ring.
        const auto tick = [&] (double value)
        {
            g.drawLine (juce::Line<float> (pointAt (value, radius - spec.markerSize), pointAt (value, radius)), 1.0f);
        };

        // Nothing is drawn when the centre is not finite.
        if (! std::isfinite (cx) || ! std::isfinite (cy))
            return;

        if (dial.polarity == DialPolarity::Unipolar)
        {
            const auto p = pointAt (dial.getMinimum(), radius);
            // The circle's box has its lower-left corner at the minimum's point on the ring, and
            // only the maximum gets a tick.
            g.drawEllipse (p.x, p.y - spec.markerSize, spec.markerSize, spec.markerSize, 1.0f);
            tick (dial.getMaximum());
        }
        else
        {
            const auto p = pointAt (dial.defaultValue, radius);
            // The circle is centred across the zero point and hangs below it, and both ends of the
            // range get ticks.
            g.drawEllipse (p.x - spec.markerSize / 2.0f, p.y, spec.markerSize, spec.markerSize, 1.0f);
            tick (dial.getMaximum());
            tick (dial.getMinimum());
        }
    }

    void DialWithLabel::mouseEnter (const juce::MouseEvent&)
    {
        // Hover swaps labels only in the hover mode and only while enabled.
        if (labelMode == LabelMode::ShowNameValueOnHover && isEnabled())
            showValueLabel (true);
    }

    void DialWithLabel::mouseExit (const juce::MouseEvent&)
    {
        if (labelMode == LabelMode::ShowNameValueOnHover && isEnabled())
            showValueLabel (false);
    }

    void DialWithLabel::showValueLabel (bool shouldShowValue)
    {
        valueLabel.setVisible (shouldShowValue);
        nameLabel.setVisible (! shouldShowValue);
    }
}
