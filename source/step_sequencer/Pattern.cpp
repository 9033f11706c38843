/*
 * Builds a pattern model from its tree, and makes default pattern and track trees from one table
 * of four rows, each a name, a MIDI note and four controller numbers.
 */
#include "step_sequencer/Pattern.h"

#include "step_sequencer/ValueLimits.h"

namespace orbo::step_sequencer
{
namespace
{
    struct DefaultTrackRow
    {
        const char* name;
        int note;
        std::array<int, 4> controllers;
    };

    constexpr DefaultTrackRow defaultTrackRows[] = {
        { "Kick", 36, { 102, 103, 112, 113 } },
        { "Drum", 38, { 104, 105, 114, 115 } },
        { "Snare", 40, { 106, 107, 116, 117 } },
        { "Cymbal", 41, { 108, 109, 118, 119 } },
    };
}

Pattern::Pattern (const juce::ValueTree& tree, PatternSpec patternSpec, juce::UndoManager* undo)
    : state (tree),
      undoManager (undo),
      spec (patternSpec),
      tracks (state, spec, undoManager),
      index (state)
{
    // The stored tempo is limited before the binding, so the cached tempo starts from the limited
    // value.
    value_limits::limitStoredNumber (state, vintor::ids::bpm, value_limits::tempo, value_limits::Reading::real);
    bpm.referTo (state, vintor::ids::bpm, undoManager, 120.0f);

    // The loop ends only as the track list grows with each appended child; appending with no undo
    // manager keeps these completions out of the undo history.
    while (tracks.size() < spec.numTracks)
        state.appendChild (juce::ValueTree (vintor::ids::TRACK), nullptr);
}

juce::ValueTree makeDefaultPatternTree()
{
    juce::ValueTree pattern (vintor::ids::PATTERN);
    pattern.setProperty (vintor::ids::bpm, 120.0, nullptr);

    for (int row = 0; row < (int) std::size (defaultTrackRows); ++row)
        pattern.appendChild (makeDefaultTrackTree (defaultTrackRows[row].name, row), nullptr);

    return pattern;
}

juce::ValueTree makeDefaultTrackTree (const juce::String& name, int row)
{
    // A row beyond the table takes the nearest row's note and controllers, so row 7 takes Cymbal's
    // and row -1 takes Kick's; the name still comes from the caller.
    const auto& defaults = defaultTrackRows[juce::jlimit (0, (int) std::size (defaultTrackRows) - 1, row)];

    juce::ValueTree track (vintor::ids::TRACK);
    track.setProperty (vintor::ids::name, name, nullptr);
    track.setProperty (vintor::ids::midiChannel, 10, nullptr);
    track.setProperty (vintor::ids::midiNoteNumber, defaults.note, nullptr);

    for (auto number : defaults.controllers)
    {
        juce::ValueTree lane (vintor::ids::CC);
        // A fresh Uuid gives each lane its own identity, under which steps keep that lane's
        // values.
        lane.setProperty (vintor::ids::controllerId, juce::Uuid().toString(), nullptr);
        lane.setProperty (vintor::ids::controllerNumber, number, nullptr);
        track.appendChild (lane, nullptr);
    }

    return track;
}

std::vector<int> defaultControllerNumbers (int row)
{
    // Unlike makeDefaultTrackTree, an out-of-range row is not clamped but yields no numbers.
    if (row < 0 || row >= (int) std::size (defaultTrackRows))
        return {};

    const auto& controllers = defaultTrackRows[row].controllers;
    return { controllers.begin(), controllers.end() };
}

} // namespace orbo::step_sequencer
