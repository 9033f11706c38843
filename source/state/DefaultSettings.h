#pragma once

#include "core/AtomicWrapper.h"
#include "core/Signal.h"

#include <juce_data_structures/juce_data_structures.h>

namespace orbo::vintor
{
    /** The machine-wide defaults that new instances start from, read from "DefaultSettings.xml"
        when built: `uiScale` 1.0, `tooltipsEnabled` true and `oversamplingFactor` 1 without a file.

        Stand-in of the state and presets subsystem: it reads the file but never saves it. */
    class DefaultSettings : private juce::ValueTree::Listener
    {
    public:
        explicit DefaultSettings (const juce::File& settingsFile);
        ~DefaultSettings() override;

        /** Replaces the tree by the file's content, or by the built-in defaults when there is no
            such file. A file that does not parse, or has another root, changes nothing. */
        void loadFromFile();
        void refreshCachedValues();

        static juce::ValueTree makeDefaultTree();

        juce::CachedValue<float> uiScale;
        juce::CachedValue<bool> tooltipsEnabled;
        juce::CachedValue<AtomicWrapper<int>> oversamplingFactor;
        const juce::File& file;
        juce::ValueTree defaultSettings;
        Signal<bool> tooltipsEnabledChanged;

    private:
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;
    };
}
