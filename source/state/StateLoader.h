#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace orbo::presets
{
class PresetManager;
}

namespace orbo::vintor
{

/** Brings a loaded state or preset tree of an older layout up to the current one.

    Each change of layout is a named migration with the version that introduced it; a migration runs
    when the loaded `schemaVersion` is older than that version. Migrations work on the loader's five
    child slots (filled from the loaded XML by the state manager) and may read the XML itself. One
    loader lives for one state replacement. */
class StateLoader
{
public:
    struct Version
    {
        std::int32_t major = 0;
        std::int32_t minor = 0;
        std::int32_t patch = 0;

        bool operator< (const Version& other) const
        {
            if (major != other.major) return major < other.major;
            if (minor != other.minor) return minor < other.minor;
            return patch < other.patch;
        }

        bool operator== (const Version& other) const
        {
            return major == other.major && minor == other.minor && patch == other.patch;
        }
    };

    enum class Result : std::int32_t
    {
        Applied = 0,
        Skipped = 1
    };

    struct Migration
    {
        juce::String name;
        Version version;
        std::function<Result()> migrate;
    };

    StateLoader (const juce::XmlElement& stateToLoad, presets::PresetManager& presetManagerToUse);

    /** Reads "major.minor.patch" by the leading number of each part: "1.2.0-beta.2" is 1.2.0,
        "1.2" is 1.2.0, an empty text 0.0.0. */
    static Version parseVersion (const juce::String& text);

    /** Fills the slots from the direct children of the loaded XML; a later child of the same name wins. */
    void readChildren();

    /** Runs, in registration order, every migration newer than the loaded `schemaVersion`. */
    void runMigrations();

    const std::vector<Migration>& getMigrations() const noexcept { return migrations; }

    juce::ValueTree presetManagerTree;
    juce::ValueTree settingsTree;
    juce::ValueTree parametersTree;
    juce::ValueTree sequenceTree;
    juce::ValueTree sequencerGUIStateTree;

private:
    void addMigrations();

    /** Older versions kept the host-sync switch in SETTINGS; it is the parameter now. */
    Result moveHostSyncSettingToParameterState();

    /** Older versions named the loaded preset in PRESET_METADATA; the current preset is a fully
        qualified name now. */
    Result setCurrentlyLoadedPresetFromPresetMetadata();

    const juce::XmlElement& state;
    presets::PresetManager& presetManager;
    std::vector<Migration> migrations;

    JUCE_DECLARE_NON_COPYABLE (StateLoader)
};

} // namespace orbo::vintor
