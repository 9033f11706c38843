#pragma once

#include "theme_system/ThemeHoldingComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui
{
    /** A themed wrapper around one juce::TextEditor that fills it: colours and font come from the
        theme. Owners configure the inner `editor` directly (text, filter, callbacks, focus). */
    class TextEditor : public theme_system::ThemeHoldingComponent,
                       private juce::TextEditor::Listener
    {
    public:
        explicit TextEditor (const juce::String& textToShowWhenEmpty);
        ~TextEditor() override;

        void lookAndFeelChanged() override;
        void parentHierarchyChanged() override;
        void resized() override;

        juce::TextEditor editor;

    private:
        void textEditorReturnKeyPressed (juce::TextEditor&) override {}
        void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
        void textEditorFocusLost (juce::TextEditor&) override {}

        const juce::String textToShowWhenEmpty;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditor)
    };
}
