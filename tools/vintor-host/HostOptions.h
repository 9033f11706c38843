#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace orbo::vintor::host
{
    enum class Command
    {
        info,
        render,
        state,
        snapshot
    };

    /** A note played into the plug-in as host MIDI: note-on at `startSeconds`, note-off
        `lengthSeconds` later, both on channel 10. */
    struct ScheduledNote
    {
        double startSeconds = 0.0;
        int noteNumber = 0;
        int velocity = 0;
        double lengthSeconds = 0.0;
    };

    /** A parameter set by id to a plain (not normalised) value. */
    struct ParameterSetting
    {
        juce::String id;
        double plainValue = 0.0;
    };

    struct LoopRange
    {
        double startPPQ = 0.0;
        double endPPQ = 0.0;
    };

    /** Everything the command line asked for, checked for form and range. Whether a parameter id
        or a preset name exists is only known once the plug-in is built. */
    struct HostOptions
    {
        Command command = Command::info;
        bool helpRequested = false;

        // How the instance is set up, for every command.
        std::optional<juce::File> stateFile;
        std::optional<int> programIndex;
        std::optional<juce::String> presetName;
        std::vector<ParameterSetting> parameters;
        std::optional<bool> hostSync;
        std::optional<int> oversamplingFactor;
        std::optional<int> enabledOutputs;

        // render
        std::optional<juce::File> outputWav;
        double seconds = 4.0;
        double sampleRate = 48000.0;
        int blockSize = 512;
        std::optional<juce::uint32> randomBlocksSeed;
        double tempo = 120.0;
        bool transportPlaying = true;
        double startPPQ = 0.0;
        std::optional<LoopRange> loop;
        bool offline = false;
        std::vector<ScheduledNote> notes;
        std::optional<juce::File> midiIn;
        std::optional<juce::File> eventsOut;
        std::optional<juce::File> midiOut;
        std::optional<juce::File> saveState;

        // state
        std::optional<juce::File> stateOut;
        std::optional<juce::File> statePrint;

        // snapshot (--save-state also applies)
        std::optional<juce::File> snapshotPng;
        std::optional<double> uiScale;
        std::optional<int> selectedTrack;  // 0 Kick ... 3 Cymbal
        std::optional<int> selectedLane;   // 0 step grid, 1 velocity, 2 conditions, 3 rolls, 4-7 M1-M4
        bool settingsMenuOpen = false;
    };

    /** Parses the arguments after the program name. Throws UsageError with a message naming the
        offending argument. */
    HostOptions parseCommandLine (const juce::StringArray& arguments);

    juce::String getUsageText();
}
