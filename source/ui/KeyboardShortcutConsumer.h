#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <utility>

namespace orbo::ui
{
    /** A key listener on one component that maps exact key presses (key code and modifiers) to
        handlers. A key without a handler, or with other modifiers than registered, is not consumed,
        so it travels on to other listeners and, in a plug-in, back to the host. */
    class KeyboardShortcutConsumer : public juce::KeyListener
    {
    public:
        using Handler = std::function<bool (juce::Component*)>;

        explicit KeyboardShortcutConsumer (juce::Component& componentToListenTo);
        ~KeyboardShortcutConsumer() override;

        /** Registers a handler; the first registration of a key wins. */
        void addShortcut (const juce::KeyPress& key, Handler handler);

        /** Runs the handler of the exact key and returns its result; false for unknown keys. */
        bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    private:
        using Key = std::pair<int, int>; // key code, raw modifier flags

        juce::Component& component;
        std::map<Key, Handler> shortcuts;

        JUCE_DECLARE_NON_COPYABLE (KeyboardShortcutConsumer)
    };
}
