#pragma once

#include "core/AtomicWrapper.h"
#include "core/Signal.h"

#include <juce_data_structures/juce_data_structures.h>

namespace orbo::vintor
{
    class DefaultSettings;

    /** The settings of one plug-in instance, saved with its state: the editor zoom `uiScale` and the
        synthesis `oversamplingFactor` (0 none, 1 two times, 2 four times), seeded from the default
        settings. The audio thread reads `oversamplingFactor` with one atomic load.

        Stand-in of the state and presets subsystem. */
    class Settings : private juce::ValueTree::Listener
    {
    public:
        explicit Settings (DefaultSettings& defaults);
        ~Settings() override;

        void refreshCachedValues();

        juce::CachedValue<float> uiScale;
        juce::CachedValue<AtomicWrapper<int>> oversamplingFactor;
        juce::ValueTree settings;
        DefaultSettings& defaultSettings;
        Signal<float> uiScaleChanged;
        Signal<int> oversamplingFactorChanged;

    private:
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;
    };
}
