/*
 * Listens for keys on one component for the consumer's whole life and looks each press up by its
 * exact key code and raw modifier flags, running the matching handler.
 */
#include "ui/KeyboardShortcutConsumer.h"

namespace orbo::ui
{
    KeyboardShortcutConsumer::KeyboardShortcutConsumer (juce::Component& componentToListenTo)
        : component (componentToListenTo)
    {
        component.addKeyListener (this);
    }

    KeyboardShortcutConsumer::~KeyboardShortcutConsumer()
    {
        // Uses the stored reference, so the component must still exist when the consumer is
        // destroyed.
        component.removeKeyListener (this);
    }

    void KeyboardShortcutConsumer::addShortcut (const juce::KeyPress& key, Handler handler)
    {
        // emplace leaves an existing entry untouched, so a second handler for the same key and
        // modifiers is dropped.
        shortcuts.emplace (Key { key.getKeyCode(), key.getModifiers().getRawFlags() }, std::move (handler));
    }

    bool KeyboardShortcutConsumer::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
    {
        // Modifiers must match exactly: Shift+Down does not find a handler registered for plain
        // Down.
        const auto shortcut = shortcuts.find (Key { key.getKeyCode(), key.getModifiers().getRawFlags() });

        if (shortcut == shortcuts.end())
            return false;

        // The handler's result decides whether the key counts as consumed.
        return shortcut->second (originatingComponent);
    }
}
