#pragma once

#include "ColourKind.h"
#include "DesiredSize.h"
#include "TextEditor.h"
#include "Typeface.h"
#include "TypefaceKind.h"
#include "core/Signal.h"
#include "theme_system/ThemeHoldingComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orbo::ui
{
    /** The toolkit's text: one text in the typeface and colour of its theme kinds, on one line or
        wrapped, with a desired size from its measured (and cached) text width.

        An editable label opens a TextEditor over itself on a click; Return commits (emits
        `textEdited` when the text changed), Escape or losing the focus throws the edit away. The
        label never changes its own text on an edit: whoever listens decides. A label that is not
        editable lets clicks through to what lies below. Message thread only. */
    class Label : public theme_system::ThemeHoldingComponent,
                  public DesiredSize,
                  private juce::Value::Listener
    {
    public:
        enum class Layout : std::int32_t
        {
            SingleLine = 0,
            MultiLine = 1
        };

        Label (TypefaceKind typefaceKind, const juce::String& text, const juce::String& tooltip,
               juce::Justification justification);
        ~Label() override;

        /** Replaces the text (and `textValue`) and repaints; the same text changes nothing. */
        void setText (const juce::String& newText);
        const juce::String& getText() const noexcept { return text; }

        void setJustification (juce::Justification newJustification);

        /** Changes the typeface kind: the measured width is dropped and the label repaints. */
        void setTypefaceKind (TypefaceKind newKind);

        /** Changes the colour kind of the text and repaints. */
        void setColourKind (ColourKind newKind);

        void setLayout (Layout newLayout);
        Layout getLayout() const noexcept { return layout; }

        /** Applies `editable` (with the label's and its ancestors' enablement) to clicks, cursor and
            mouse-activity repaints. Call after changing `editable`, `maxLength` or
            `allowedCharacters`. */
        void updateMouseBehaviour();

        /** The open in-place editor, or null. */
        TextEditor* getEditor() const noexcept { return editor.get(); }

        // DesiredSize: the measured text width (rounded up) by the font height.
        juce::Rectangle<float> getDesiredSize() override;

        void mouseDown (const juce::MouseEvent&) override;
        void lookAndFeelChanged() override;
        void enablementChanged() override;
        void paint (juce::Graphics&) override;
        void resized() override;

        bool editable = false;
        /** A single line too long for the label ends in "..." (otherwise its end is cut off):
            for texts from files, such as names, that may be of any length. */
        bool shortensWithEllipsis = false;
        int maxLength = 0;                  ///< 0: no limit
        juce::String allowedCharacters;     ///< empty: every character

        /** The text as a Value; other Values may refer to it (or it to them). */
        juce::Value textValue;

        /** Emitted with the new text when an edit is committed with a changed text. */
        Signal<const juce::String&> textEdited;

    private:
        void valueChanged (juce::Value&) override;
        Typeface getTypeface();
        void commit (TextEditor* source);
        void cancel (TextEditor* source);
        void retireEditor();

        TypefaceKind typefaceKind;
        ColourKind colourKind = ColourKind::ControlText;
        juce::String text;
        juce::Justification justification;
        Layout layout = Layout::SingleLine;
        std::unique_ptr<TextEditor> editor;
        /** An editor closed from inside its own callback waits here until that callback has
            returned; it is deleted on the next message-loop turn (or with the label). */
        std::unique_ptr<TextEditor> retiredEditor;
        float measuredWidth = 0.0f;
        bool measuredWidthValid = false;

        JUCE_DECLARE_WEAK_REFERENCEABLE (Label)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Label)
    };
}
