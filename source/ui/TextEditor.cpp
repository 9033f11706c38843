/*
 * Wraps one juce::TextEditor and copies into it the theme's colours, its Body font and the
 * placeholder text. lookAndFeelChanged does the copying and runs at construction, on theme changes
 * and whenever the parent hierarchy changes. The wrapper's own listener callbacks are empty, so it
 * acts on none of the editor's events, and the inner editor always fills the wrapper's bounds.
 */
#include "TextEditor.h"

#include "ColourKind.h"
#include "Typeface.h"
#include "TypefaceKind.h"

namespace orbo::ui
{
    TextEditor::TextEditor (const juce::String& emptyText)
        : editor (juce::String(), 0), textToShowWhenEmpty (emptyText)
    {
        // Clicks on the wrapper itself never take focus, and since the inner editor covers the
        // whole wrapper, it is the editor that receives them.
        setMouseClickGrabsKeyboardFocus (false);
        setPaintingIsUnclipped (true);
        lookAndFeelChanged();
        editor.addListener (this);
        addAndMakeVisible (editor);
    }

    TextEditor::~TextEditor()
    {
        editor.removeListener (this);
    }

    void TextEditor::lookAndFeelChanged()
    {
        // Cleared first so the lookups below read the current theme and not values kept from an
        // earlier one.
        clearCache();

        const auto colour = [this] (ColourKind k) { return getSpec<ColourKind, juce::Colour> (k); };
        editor.setColour (juce::TextEditor::backgroundColourId, colour (ColourKind::ControlBackground));
        editor.setColour (juce::TextEditor::outlineColourId, colour (ColourKind::SubtleFill));
        editor.setColour (juce::TextEditor::focusedOutlineColourId, colour (ColourKind::SubtleFill));
        editor.setColour (juce::TextEditor::highlightColourId, colour (ColourKind::Accent));
        editor.setColour (juce::TextEditor::textColourId, colour (ColourKind::ControlText));
        editor.setColour (juce::TextEditor::highlightedTextColourId, colour (ColourKind::AccentText));
        editor.setColour (juce::CaretComponent::caretColourId, colour (ColourKind::Foreground));
        editor.setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);

        const auto font = getSpec<TypefaceKind, Typeface> (TypefaceKind::Body).font;
        // The second argument also sets the editor's current font, so text typed later uses the
        // theme font too, not only text already present.
        editor.applyFontToAllText (font, true);

        editor.setTextToShowWhenEmpty (textToShowWhenEmpty, colour (ColourKind::MutedForeground));
        repaint();
    }

    // The inner editor holds copies of the theme's colours and font: a wrapper made before it was
    // placed under its themed parent would otherwise keep the look of no theme.
    void TextEditor::parentHierarchyChanged()
    {
        lookAndFeelChanged();
    }

    void TextEditor::resized()
    {
        editor.setBounds (getLocalBounds());
    }
}
