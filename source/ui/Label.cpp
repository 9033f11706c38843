/*
 * Shows a text in a themed typeface and colour and can edit it in place. textValue and text are
 * kept in step: setText writes both, and valueChanged feeds outside changes back into setText. A
 * click on an editable label opens a TextEditor whose Return, Escape and focus-lost callbacks
 * reach commit or cancel. Both close it through retireEditor, which defers its deletion. The
 * measured width is cached until the text, typeface kind or look-and-feel changes.
 */
#include "Label.h"

#include "DeriveColour.h"
#include "WidgetState.h"

#include <cmath>

namespace orbo::ui
{
    Label::Label (TypefaceKind kindOfTypeface, const juce::String& initialText, const juce::String& tooltip,
                  juce::Justification justificationToUse)
        : textValue (juce::var (initialText)),
          typefaceKind (kindOfTypeface),
          text (initialText),
          justification (justificationToUse)
    {
        setTooltip (tooltip);
        // Makes a change arriving through a Value that refers to textValue reach valueChanged.
        textValue.addListener (this);
        // editable is still false here, so a new label lets clicks through.
        updateMouseBehaviour();
    }

    Label::~Label()
    {
        textValue.removeListener (this);
        // Cleared before the editors go, so any editor callback or pending deletion that runs from
        // here on finds no label and does nothing.
        masterReference.clear();
        editor.reset();
        retiredEditor.reset();
    }

    void Label::setText (const juce::String& newText)
    {
        // valueChanged calls back into setText with the Value's text; this check ends that round
        // trip.
        if (newText == text)
            return;

        text = newText;
        textValue = newText;
        // The cached width was measured from the old text.
        measuredWidthValid = false;
        repaint();
    }

    void Label::setJustification (juce::Justification newJustification)
    {
        justification = newJustification;
        repaint();
    }

    void Label::setTypefaceKind (TypefaceKind newKind)
    {
        typefaceKind = newKind;
        measuredWidthValid = false;
        repaint();
    }

    void Label::setColourKind (ColourKind newKind)
    {
        colourKind = newKind;
        repaint();
    }

    void Label::setLayout (Layout newLayout)
    {
        layout = newLayout;
        repaint();
    }

    void Label::updateMouseBehaviour()
    {
        // An editable label inside a disabled parent gives false here, so it neither takes clicks
        // nor shows the I-beam.
        const auto active = editable && isEnabled();
        setInterceptsMouseClicks (active, active);
        setRepaintsOnMouseActivity (active);
        setMouseCursor (active ? juce::MouseCursor::IBeamCursor : juce::MouseCursor::NormalCursor);
    }

    Typeface Label::getTypeface()
    {
        return getSpec<TypefaceKind, Typeface> (typefaceKind);
    }

    juce::Rectangle<float> Label::getDesiredSize()
    {
        // A Value this label refers to may have changed without its (asynchronous) notice yet.
        setText (textValue.toString());

        const auto typeface = getTypeface();

        if (! measuredWidthValid)
        {
            // Rounded up so layouts get whole pixels: 41.2 gives 42.
            measuredWidth = std::ceil (typeface.getTextWidth (textValue.toString()));
            measuredWidthValid = true;
        }

        // The height is the font height plus the typeface's extra height, e.g. 14 + 2 gives 16.
        return { 0.0f, 0.0f, measuredWidth, typeface.font.getHeight() + typeface.extraHeight };
    }

    // The cached look values are dropped too: a theme set on an ancestor reaches the label
    // through this call, and the label must not go on drawing with the old theme.
    void Label::lookAndFeelChanged()
    {
        measuredWidthValid = false;
        ThemeHoldingComponent::lookAndFeelChanged();
    }

    void Label::enablementChanged()
    {
        ThemeHoldingComponent::enablementChanged();
        // Re-applies click and cursor handling, so a label that becomes disabled stops taking
        // clicks.
        updateMouseBehaviour();
    }

    void Label::paint (juce::Graphics& g)
    {
        // Hover outline; the repaint on entering and leaving comes from setRepaintsOnMouseActivity
        // in updateMouseBehaviour.
        if (editable && isEnabled() && isMouseOver (false))
        {
            g.setColour (getSpec<ColourKind, juce::Colour> (ColourKind::SubtleFill));
            g.drawRect (getLocalBounds().toFloat(), 1.0f);
        }

        const auto colour = getSpec<ColourKind, juce::Colour> (colourKind);
        g.setColour (deriveColour (colour, colour, getWidgetState (*this)));

        const auto typeface = getTypeface();
        g.setFont (typeface.font);
        const auto shown = typeface.applyTextCase (textValue.toString());

        if (layout == Layout::SingleLine)
        {
            // The box is moved down by the typeface's textYOffset; text that is too long ends in
            // an ellipsis only when shortensWithEllipsis is set.
            g.drawText (shown, juce::Rectangle<float> (0.0f, typeface.textYOffset, (float) getWidth(), (float) getHeight()),
                        justification, shortensWithEllipsis);
        }
        else if (shown.isNotEmpty())
        {
            // The first baseline sits at the ascent plus extraHeight, rounded to a whole pixel.
            g.drawMultiLineText (shown, 0, juce::roundToInt (typeface.font.getAscent() + typeface.extraHeight),
                                 getWidth(), justification, typeface.leading);
        }
    }

    void Label::resized()
    {
        if (editor != nullptr)
            editor->setBounds (getLocalBounds());
    }

    void Label::mouseDown (const juce::MouseEvent&)
    {
        if (! isEnabled())
            return;

        // An editor still open is closed without committing, so its unsaved text is lost.
        retireEditor();
        editor = std::make_unique<TextEditor> (juce::String());
        auto& inner = editor->editor;

        if (layout == Layout::MultiLine)
        {
            inner.setMultiLine (true, true);
        }

        inner.setText (textValue.toString(), true);
        // The editor takes ownership of the filter (the true argument); per the header, 0 means no
        // length limit and an empty string allows every character.
        inner.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (maxLength, allowedCharacters), true);
        inner.setSelectAllWhenFocused (true);
        inner.setJustification (justification);
        inner.setMouseClickGrabsKeyboardFocus (true);
        inner.setIndents (0, 0);

        // The callbacks name the editor they belong to: a late focus-lost message of an editor
        // already closed must not close its successor.
        const juce::WeakReference<Label> self (this);
        // Kept only to compare pointers in commit and cancel, never dereferenced.
        auto* opened = editor.get();
        inner.onReturnKey = [self, opened] { if (auto* l = self.get()) l->commit (opened); };
        inner.onEscapeKey = [self, opened] { if (auto* l = self.get()) l->cancel (opened); };
        inner.onFocusLost = [self, opened] { if (auto* l = self.get()) l->cancel (opened); };

        addAndMakeVisible (*editor);
        resized();
        inner.grabKeyboardFocus();
    }

    void Label::commit (TextEditor* source)
    {
        // Ignores a null source and an editor that has already been replaced or retired.
        if (source == nullptr || source != editor.get())
            return;

        const auto edited = editor->editor.getText();
        // Leaves the label's text alone; listeners decide, and an unchanged text emits nothing.
        if (edited != textValue.toString())
            textEdited.emit (edited);

        retireEditor();
    }

    void Label::cancel (TextEditor* source)
    {
        if (source == nullptr || source != editor.get())
            return;

        retireEditor();
    }

    // Commit and cancel run inside a callback of the editor's own juce::TextEditor, which goes on
    // using itself (and the callback's storage) after the callback returns: the editor is taken
    // out of the label at once and deleted on a later turn of the message loop.
    void Label::retireEditor()
    {
        if (editor == nullptr)
            return;

        editor->setVisible (false);
        removeChildComponent (editor.get());
        // Replaces, and so deletes, any editor retired earlier whose deferred deletion has not run
        // yet.
        retiredEditor = std::move (editor);

        const juce::WeakReference<Label> self (this);
        auto* doomed = retiredEditor.get();
        juce::MessageManager::callAsync ([self, doomed]
        {
            // The pointer check stops a late call from deleting a newer retired editor; a null
            // label means it is already gone.
            if (auto* l = self.get(); l != nullptr && l->retiredEditor.get() == doomed)
                l->retiredEditor.reset();
        });
    }

    void Label::valueChanged (juce::Value& value)
    {
        // Only a differing text goes on to setText.
        if (value.toString() != text)
            setText (value.toString());
    }
}
