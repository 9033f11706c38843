/*
 * Implements a compact numeric slider that shows its value in a label between two repeating
 * buttons and can open an inline text editor on double-click. valueChanged is where the label text
 * is refreshed and each button is enabled or disabled at its end of the range. Button clicks and
 * typed text both go through setValue with an asynchronous notification. The spinner listens to
 * its buttons' mouse events, so presses on them raise the press signals instead of starting a
 * drag. Two hidden labels measure the texts of the minimum and maximum so the desired width can be
 * computed.
 */
#include "ui/ValueSpinner.h"
#include "core/NumberText.h"

#include "ui/DeriveColour.h"
#include "ui/FiniteInRange.h"
#include "ui/SizeKind.h"
#include "ui/Typeface.h"
#include "ui/WidgetState.h"

namespace orbo::ui
{
    namespace
    {
        // Held buttons repeat first after half a second and then every 100 milliseconds.
        constexpr int firstRepeatMilliseconds = 500;
        constexpr int repeatMilliseconds = 100;
    }

    ValueSpinner::ValueSpinner (const juce::String& tooltip)
        : ThemeHolder (static_cast<juce::Component&> (*this)),
          incrementButton (ButtonKind (3), {}, IconKind (7)),
          decrementButton (ButtonKind (3), {}, IconKind (6)),
          valueLabel (labelTypefaceKind, {}, {}, juce::Justification::centred),
          minimumTextMeasure (std::make_unique<Label> (labelTypefaceKind, juce::String(), juce::String(), juce::Justification::centred)),
          maximumTextMeasure (std::make_unique<Label> (labelTypefaceKind, juce::String(), juce::String(), juce::Justification::centred))
    {
        // The vertical style makes JUCE's drag logic follow vertical mouse motion; paint is
        // overridden, so no track is ever drawn.
        setSliderStyle (juce::Slider::LinearVertical);
        setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // A drag changes the value relative to where it began rather than jumping to the pointer.
        setSliderSnapsToMousePosition (false);

        valueLabel.setColourKind (ColourKind (4));

        for (auto* button : { &incrementButton, &decrementButton })
        {
            button->setRepeatSpeed (firstRepeatMilliseconds, repeatMilliseconds);
            button->addListener (this);
            // The second argument also delivers events from the buttons' nested children, so
            // mouseDown and mouseUp see every press on a button.
            button->addMouseListener (this, true);
            addAndMakeVisible (*button);
        }

        addAndMakeVisible (valueLabel);
        // Added hidden: these labels only measure text for getDesiredSize.
        addChildComponent (*minimumTextMeasure);
        addChildComponent (*maximumTextMeasure);

        // This is the class's own override, so it first gives both buttons the spinner's tooltip;
        // the two lines below then replace the buttons' tooltips with their own.
        setTooltip (tooltip);
        decrementButton.setTooltip (juce::translate ("Decrement"));
        incrementButton.setTooltip (juce::translate ("Increment"));
        // The explicit valueChanged after this makes the label and the button states show the
        // initial value within 0 to 100, whether or not a change notification came.
        setRange (0.0, 100.0, 1.0);
        applyCursor();
        valueChanged();
    }

    ValueSpinner::~ValueSpinner()
    {
        // Deletes any open inline editor while the spinner it reports to is still whole.
        textEditor.reset();

        for (auto* button : { &incrementButton, &decrementButton })
        {
            button->removeMouseListener (this);
            button->removeListener (this);
        }
    }

    juce::String ValueSpinner::getTextForValue (double value)
    {
        // A text function set on the slider replaces the whole text, and no suffix is added to it.
        if (textFromValueFunction != nullptr)
            return textFromValueFunction (value);

        const auto decimals = getNumDecimalPlacesToDisplay();
        // Example: with 2 decimals the value goes through writeFixed with 2 places; with 0
        // decimals it is rounded to an integer, so 41.7 shows as 42.
        const auto number = decimals > 0 ? number_text::writeFixed (value, decimals) : juce::String (juce::roundToInt (value));
        return number + getTextValueSuffix();
    }

    void ValueSpinner::valueChanged()
    {
        // replaceNaNValue runs before anything reads the value, so the label and the button checks
        // below see its result.
        replaceNaNValue (*this);
        const auto value = shownValueOf (*this);
        valueLabel.setText (getTextForValue (value));
        // A button is disabled only when the shown value sits at its end of the range; example:
        // with a range of 0 to 100, a value of 0 disables decrement only.
        decrementButton.setEnabled (! juce::approximatelyEqual (value, getMinimum()));
        incrementButton.setEnabled (! juce::approximatelyEqual (value, getMaximum()));
    }

    juce::String ValueSpinner::getTextFromValue (double value)
    {
        return juce::Slider::getTextFromValue (shownValueOf (*this, value));
    }

    void ValueSpinner::buttonClicked (juce::Button* button)
    {
        const auto interval = getInterval();
        // Order of precedence: the explicit step, else the slider's interval, else 1 for a range
        // with no interval. Example: interval 0.5 and no step gives a change of 0.5 per click.
        const auto amount = step.value_or (interval != 0.0 ? interval : 1.0);

        // JUCE clamps the new value into the range, so decrementing at the minimum leaves the
        // value unchanged; listeners hear of the change on a later message-loop turn.
        if (button == &decrementButton)
            setValue (shownValueOf (*this) - amount, juce::sendNotificationAsync);
        else if (button == &incrementButton)
            setValue (shownValueOf (*this) + amount, juce::sendNotificationAsync);
    }

    bool ValueSpinner::isOnButton (const juce::MouseEvent& event) const
    {
        return event.eventComponent == &incrementButton || event.eventComponent == &decrementButton;
    }

    void ValueSpinner::mouseDown (const juce::MouseEvent& event)
    {
        // Presses on a button raise the signal and skip the slider's handling, so pressing a
        // button never starts a value drag.
        if (isOnButton (event))
        {
            buttonMouseDown.emit();
            return;
        }

        juce::Slider::mouseDown (event);
    }

    void ValueSpinner::mouseUp (const juce::MouseEvent& event)
    {
        if (isOnButton (event))
        {
            buttonMouseUp.emit();
            return;
        }

        juce::Slider::mouseUp (event);
    }

    // A double-click on a button also resets the value: it comes after the button's second
    // click, so the reset is what stays.
    void ValueSpinner::mouseDoubleClick (const juce::MouseEvent& event)
    {
        // The editor opens only when text entry is allowed, no editor is open yet and the click is
        // not on a button.
        if (textEntryEnabled && textEditor == nullptr && ! isOnButton (event))
        {
            openTextEditor();
            return;
        }

        // Disabled spinners ignore the double-click; otherwise JUCE resets the value only when a
        // double-click return value has been set on the slider.
        if (isEnabled())
            juce::Slider::mouseDoubleClick (event);
    }

    void ValueSpinner::openTextEditor()
    {
        // The placeholder is empty because the editor is filled with the current value's text
        // below.
        textEditor = std::make_unique<TextEditor> (juce::String());
        addAndMakeVisible (*textEditor);

        auto& editor = textEditor->editor;
        editor.setText (getTextForValue (shownValueOf (*this)), false);
        // At most five characters, each a digit or a point, so a minus sign cannot be typed.
        editor.setInputRestrictions (5, "1234567890.");
        editor.setJustification (juce::Justification::centred);
        // Uses the value label's typeface, so the typed text matches the shown value.
        editor.applyFontToAllText (getSpec<TypefaceKind, Typeface> (labelTypefaceKind).font);
        // Return, escape and focus loss on the inner editor reach the spinner's handlers, not the
        // wrapper's empty ones.
        editor.addListener (this);
        // Lays the new editor over the whole spinner.
        resized();
        editor.grabKeyboardFocus();
    }

    void ValueSpinner::closeTextEditor()
    {
        if (textEditor == nullptr)
            return;

        // The editor calls us from inside its own key and focus handling: it is deleted on the
        // next message-loop turn, after that handling has returned.
        std::shared_ptr<TextEditor> doomed (textEditor.release());
        // The listener is removed first, so the focus loss that follows removal cannot call
        // closeTextEditor again.
        doomed->editor.removeListener (this);
        // Removed from the spinner at once, so it stops painting and receiving events before it is
        // deleted.
        removeChildComponent (doomed.get());
        // The lambda's copy of the shared pointer is the last owner, so the wrapper is deleted
        // when the queued call runs and is destroyed.
        juce::MessageManager::callAsync ([doomed] {});
    }

    void ValueSpinner::textEditorReturnKeyPressed (juce::TextEditor& editor)
    {
        const auto text = editor.getText();
        // Without a parse function, getDoubleValue gives 0 for text that holds no number, and
        // setValue clamps the result; example: typing 250 with a range of 0 to 100 sets 100.
        const auto value = valueFromTextFunction != nullptr ? valueFromTextFunction (text) : text.getDoubleValue();
        closeTextEditor();
        setValue (value, juce::sendNotificationAsync);
    }

    void ValueSpinner::textEditorEscapeKeyPressed (juce::TextEditor&)
    {
        closeTextEditor();
    }

    void ValueSpinner::textEditorFocusLost (juce::TextEditor&)
    {
        // Losing focus closes the editor without applying the typed text; only the return key
        // commits it.
        closeTextEditor();
    }

    void ValueSpinner::resized()
    {
        juce::FlexBox row;
        row.flexDirection = juce::FlexBox::Direction::row;
        row.flexWrap = juce::FlexBox::Wrap::noWrap;

        // Buttons keep their desired size: a grow factor of 0 stops them widening, and minimums
        // equal to that size stop the shrink factor from squeezing them.
        const auto buttonItem = [] (Button& button)
        {
            const auto size = button.getDesiredSize();
            return juce::FlexItem (button).withMinWidth (size.getWidth()).withMinHeight (size.getHeight())
                                          .withWidth (size.getWidth()).withHeight (size.getHeight())
                                          .withFlex (0.0f, 1.0f).withAlignSelf (juce::FlexItem::AlignSelf::center);
        };

        if (buttonsVisible)
            row.items.add (buttonItem (decrementButton));

        const auto labelSize = valueLabel.getDesiredSize();
        // The label takes all the width the buttons leave, but never less than its own desired
        // width.
        row.items.add (juce::FlexItem (valueLabel).withMinWidth (labelSize.getWidth()).withMinHeight (labelSize.getHeight())
                                                  .withHeight (labelSize.getHeight())
                                                  .withFlex (1.0f, 1.0f).withAlignSelf (juce::FlexItem::AlignSelf::center));

        if (buttonsVisible)
            row.items.add (buttonItem (incrementButton));

        row.performLayout (getLocalBounds());

        // An open editor covers the whole spinner, on top of the laid-out row.
        if (textEditor != nullptr)
            textEditor->setBounds (getLocalBounds());
    }

    juce::Rectangle<float> ValueSpinner::getDesiredSize()
    {
        // The width is the widest of the current, minimum and maximum texts, so the spinner does
        // not need to grow as the value changes; example: a range of 0 to 100 also measures 0 and
        // 100.
        minimumTextMeasure->setText (getTextForValue (getMinimum()));
        maximumTextMeasure->setText (getTextForValue (getMaximum()));

        auto width = juce::jmax (0.0f, valueLabel.getDesiredSize().getWidth(), minimumTextMeasure->getDesiredSize().getWidth(),
                                 maximumTextMeasure->getDesiredSize().getWidth());

        // Room for both buttons is counted as twice the decrement button's width.
        if (buttonsVisible)
            width += 2.0f * decrementButton.getDesiredSize().getWidth();

        // The height is the decrement button's desired height, at least 10, even when the buttons
        // are hidden.
        return { 0.0f, 0.0f, width, juce::jmax (10.0f, decrementButton.getDesiredSize().getHeight()) };
    }

    void ValueSpinner::setTooltip (const juce::String& newTooltip)
    {
        juce::Slider::setTooltip (newTooltip);
        incrementButton.setTooltip (newTooltip);
        decrementButton.setTooltip (newTooltip);
    }

    void ValueSpinner::setButtonsVisible (bool shouldBeVisible)
    {
        buttonsVisible = shouldBeVisible;
        incrementButton.setVisible (shouldBeVisible);
        decrementButton.setVisible (shouldBeVisible);
        // Lays out again, so the label takes the space of hidden buttons or gives it back.
        resized();
    }

    void ValueSpinner::paint (juce::Graphics& g)
    {
        const auto state = getWidgetState (*this);
        const auto base = getSpec<ColourKind, juce::Colour> (backgroundColourKind);
        g.setColour (deriveColour (base, base, state));
        // SizeKind (2) is CornerRadius; the fill is the background kind's colour adjusted by
        // deriveColour for the current widget state.
        g.fillRoundedRectangle (getLocalBounds().toFloat(), getSpec<SizeKind, float> (SizeKind (2)));
    }

    void ValueSpinner::lookAndFeelChanged()
    {
        clearCache();
        repaint();
    }

    void ValueSpinner::applyCursor()
    {
        // The up-down cursor matches the vertical drag; a disabled spinner shows the normal
        // cursor.
        setMouseCursor (isEnabled() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
    }

    void ValueSpinner::enablementChanged()
    {
        applyCursor();
        repaint();
    }
}
