#pragma once

#include "core/AtomicWrapper.h"
#include "core/Signal.h"
#include "state/DefaultSettings.h"

#include <juce_data_structures/juce_data_structures.h>

namespace orbo::vintor
{

/** One instance's settings, saved with its state: the editor's zoom and the synthesis'
    oversampling. A new instance starts from the default settings; a restored state replaces the
    tree. The audio thread reads `oversamplingFactor` with one atomic load; everything else runs on
    the message thread. */
class Settings : private juce::ValueTree::Listener
{
public:
    explicit Settings (DefaultSettings& defaultSettingsToUse);
    ~Settings() override;

    /** Rebinds the cached values after `settings` was replaced, first correcting a zoom or
        oversampling factor that the editor or the synthesis could not use. Emits nothing. */
    void refreshCachedValues();

    /** Corrects a zoom or oversampling factor of `tree` that the editor or the synthesis could not
        use, as `refreshCachedValues` corrects the held tree: a restored tree corrected first is
        held exactly as it is. Any thread (it reads nothing of the held settings). */
    void correctTree (juce::ValueTree& tree) const;

    /** Makes `tree` the settings (a restored state's) and refreshes the cached values. A restored
        oversampling factor that differs from the current one is announced as a change from the
        editor is, so the synthesis reconfigures for it. */
    void replaceTree (const juce::ValueTree& tree);

    juce::CachedValue<float> uiScale;
    juce::CachedValue<AtomicWrapper<int>> oversamplingFactor;
    juce::ValueTree settings;

private:
    DefaultSettings& defaultSettings;

public:
    Signal<float> uiScaleChanged;
    Signal<int> oversamplingFactorChanged;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    JUCE_DECLARE_NON_COPYABLE (Settings)
};

} // namespace orbo::vintor
