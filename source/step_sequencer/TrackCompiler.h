#pragma once

#include "step_sequencer/CompiledTrack.h"
#include "step_sequencer/PatternSpec.h"
#include "step_sequencer/TrackSnapshot.h"

namespace orbo::step_sequencer
{

/** Turns one track into its compiled playback record: one pass of note, roll-stroke and
    controller events in time order, with note-offs trimmed so that a note never sounds into the
    next note of the same key and channel. Runs off the audio thread; all allocation is here. */
class TrackCompiler
{
public:
    TrackCompiler (const TrackSnapshot& track, PatternSpec spec);

    vintor::CompiledTrack compile();

    /** The note-on and note-off of a note from `onTime` to `offTime` (quarter notes from the start
        of the pass, unfolded), folded into `length`. */
    static vintor::SequencerEvent makeNoteEvent (int channel, int note, float velocity,
                                                 double onTime, double offTime, double length);

    /** True when a's time is strictly earlier than b's. */
    static bool compareSequencerEvents (const vintor::SequencerEvent& a, const vintor::SequencerEvent& b) noexcept;

    /** The velocity byte of a velocity 0..1: rounded to nearest (halves to even), limited to 0..127. */
    static int velocityByte (float velocity) noexcept;

    /** The controller value byte of a lane value -1..1 (63 for 0); values outside fold into 0..127. */
    static int controllerByte (float value) noexcept;

    /** Folds a time into [0, length). */
    static double fold (double time, double length) noexcept;

private:
    std::uint64_t addForwardStepEvents();
    void addBackwardStepEvents (std::uint64_t firstTimePosition);
    void addStepEvents (std::uint64_t slot, std::uint64_t timePosition, const TrackSnapshot::StepValues* step);
    void addRollStrokes (const vintor::SequencerEvent& note, const TrackSnapshot::StepValues& step, std::uint64_t slot);
    const TrackSnapshot::StepValues* stepAtPosition (std::uint64_t position) const noexcept;
    void sortEvents();
    void trimNoteOffs();
    void fillStepConditions();

    const TrackSnapshot& track;
    const PatternSpec spec;
    vintor::CompiledTrack record;
};

} // namespace orbo::step_sequencer
