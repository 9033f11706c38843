#pragma once

#include "core/AtomicWrapper.h"
#include "core/CallbackGate.h"
#include "core/Signal.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <optional>

namespace orbo::vintor
{

/** The settings shared by every instance on the machine through one file, "DefaultSettings.xml":
    the zoom and oversampling a new instance starts from, and whether editors show tooltips.

    The tree is read from the file at construction (and again whenever an editor opens, to see what
    other instances saved); every change saves it back shortly afterwards, several changes in one
    turn of the message loop giving one save. Message thread only, but for the zoom that a restored
    state falls back on (`getFallbackUiScale`), which a host thread reads while it sets a state. */
class DefaultSettings : private juce::ValueTree::Listener
{
public:
    /** The save after a change runs through `gate`, the gate of the instance these settings
        belong to. */
    explicit DefaultSettings (juce::File settingsFileToUse, CallbackGate& gate = CallbackGate::alwaysOpen());
    ~DefaultSettings() override;

    /** Reads the file. A missing file gives the built-in defaults; a damaged one, or one that
        saved again would be refused (logged), the built-in defaults at first and the tree already
        held afterwards. A file that is there but cannot be read (no permission, no regular file)
        gives the same, with one line in the log, and is never written over: changes then last
        until the instance goes, or until a load reads the file again. */
    void loadFromFile();

    /** The end of the log line about a file that cannot be read. */
    static constexpr const char* unreadableFileNote = "; it is left as it is, and changed settings last until the plug-in closes";

    /** Rebinds the cached values to `defaultSettings`. Emits nothing. */
    void refreshCachedValues();

    /** The built-in defaults: zoom 1.0, tooltips on, 2x oversampling. */
    static juce::ValueTree makeDefaultTree();

    /** The default zoom as a usable factor (1.0 where it is not), for any thread: what a restored
        state's unusable zoom becomes. The message thread may load the file again (an editor
        opening) or change the zoom at the same moment. */
    float getFallbackUiScale() const noexcept { return fallbackUiScale.load(); }

    juce::CachedValue<float> uiScale;
    juce::CachedValue<bool> tooltipsEnabled;
    juce::CachedValue<AtomicWrapper<int>> oversamplingFactor;

private:
    const juce::File settingsFile;
    bool fileIsLeftAlone = false;
    std::atomic<float> fallbackUiScale { 1.0f };    // follows the tree's zoom on the message thread

public:
    juce::ValueTree defaultSettings;
    Signal<bool> tooltipsEnabledChanged;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void saveToFile();

    /** Why a file saved from `tree`, after any change of the three settings, would be refused
        when read back, or nothing. */
    static std::optional<juce::String> findProblemOnSave (const juce::ValueTree& tree);

    CallbackGate::AsyncUpdater saveSoon;

    JUCE_DECLARE_NON_COPYABLE (DefaultSettings)
};

} // namespace orbo::vintor
