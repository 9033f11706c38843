#pragma once

#include "core/Signal.h"
#include "ui/Button.h"
#include "ui/ColourKind.h"
#include "ui/DesiredSize.h"
#include "ui/Label.h"
#include "ui/TextEditor.h"
#include "ui/TypefaceKind.h"
#include "ui/theme_system/ThemeHolder.h"

#include <optional>

namespace orbo::ui
{
    /** A compact numeric control: the value as text between a decrement and an increment button,
        changed by dragging vertically (250 pixels for the whole range, relative to where the drag
        began), by the buttons (which repeat while held), by the wheel, or by typing into an
        inline editor opened with a double-click. Until set otherwise its range is 0 to 100 in
        steps of 1. */
    class ValueSpinner : public juce::Slider,
                         public theme_system::ThemeHolder,
                         public DesiredSize,
                         public juce::Button::Listener,
                         public juce::TextEditor::Listener
    {
    public:
        explicit ValueSpinner (const juce::String& tooltip);
        ~ValueSpinner() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void lookAndFeelChanged() override;
        void enablementChanged() override;
        void paint (juce::Graphics&) override;
        void resized() override;
        void valueChanged() override;

        /** The text of the value as shown (JUCE asks before anyone hears of a new value). */
        juce::String getTextFromValue (double value) override;

        /** Sets the tooltip of the spinner and of both buttons. */
        void setTooltip (const juce::String& newTooltip) override;

        juce::Rectangle<float> getDesiredSize() override;

        void buttonClicked (juce::Button*) override;
        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void textEditorFocusLost (juce::TextEditor&) override;

        /** The text shown for a value: the text function when set, else the number. */
        juce::String getTextForValue (double value);

        bool isTextEditorOpen() const noexcept { return textEditor != nullptr; }
        juce::String getValueText() const { return valueLabel.getText(); }

        Button incrementButton;
        Button decrementButton;
        TypefaceKind labelTypefaceKind = TypefaceKind (7);
        Label valueLabel;
        ColourKind backgroundColourKind = ColourKind (1);

        Signal<> buttonMouseDown;
        Signal<> buttonMouseUp;

        std::optional<double> step;
        bool textEntryEnabled = true;
        bool buttonsVisible = true;

    protected:
        /** Hides or shows both buttons; hidden buttons take no room and no width. */
        void setButtonsVisible (bool shouldBeVisible);

    private:
        bool isOnButton (const juce::MouseEvent&) const;
        void openTextEditor();
        void closeTextEditor();
        void applyCursor();

        std::unique_ptr<Label> minimumTextMeasure;
        std::unique_ptr<Label> maximumTextMeasure;
        std::unique_ptr<TextEditor> textEditor;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueSpinner)
    };
}
