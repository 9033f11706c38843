#pragma once

#include "PluginFixture.h"
#include "ui/GuiTest.h"
#include "editor/VintorPluginEditor.h"
#include "editor/VintorPluginEditorImpl.h"

namespace orbo::test
{
    /** A plug-in instance with its editor open, as a host opens it. */
    struct EditorFixture : PluginFixture
    {
        EditorFixture()
            : editor (dynamic_cast<VintorPluginEditor*> (processor.createEditorIfNeeded()))
        {
            ignoreXErrors(); // menus open windows of their own
            runPendingMessages();
        }

        ~EditorFixture() override
        {
            editor.reset();
            runPendingMessages();
        }

        VintorPluginEditor::Impl& content() { return editor->getContent(); }
        vintor::SynthPanel& synthPanel() { return content().getSynthPanel(); }
        vintor::SynthMasterPanel& masterPanel() { return synthPanel().getMasterPanel(); }
        vintor::PresetLoaderComponent& presetLoader() { return content().getTopBar().getPresetLoader(); }
        vintor::ToolBar& toolBar() { return content().getTopBar().getToolBar(); }

        /** Every message the pads and menus queued for the audio thread, as hex byte strings. */
        juce::StringArray drainPadQueue()
        {
            juce::StringArray messages;
            juce::MidiMessage message;
            while (deps.padMidiQueue.pop (message))
                messages.add (juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toUpperCase());
            return messages;
        }

        std::unique_ptr<VintorPluginEditor> editor;
    };

    /** The item of a menu at a path of item texts ("Zoom/140%"), or null. */
    inline const juce::PopupMenu::Item* findMenuItem (const juce::PopupMenu& menu, const juce::String& path)
    {
        const auto first = path.upToFirstOccurrenceOf ("/", false, false);
        const auto rest = path.fromFirstOccurrenceOf ("/", false, false);

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.text != first)
                continue;

            if (rest.isEmpty())
                return &item;

            return item.subMenu != nullptr ? findMenuItem (*item.subMenu, rest) : nullptr;
        }

        return nullptr;
    }

    /** The texts of a menu's items (separators left out), each followed by " *" when ticked. */
    inline juce::StringArray menuTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                texts.add (it.getItem().text + (it.getItem().isTicked ? " *" : ""));
        return texts;
    }
}
