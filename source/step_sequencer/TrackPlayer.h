#pragma once

#include "core/MidiEventList.h"
#include "step_sequencer/CompiledTrack.h"
#include "step_sequencer/TrackPlayHeadState.h"
#include "step_sequencer/TransportContinuity.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <optional>

namespace orbo::step_sequencer
{

/** Plays one compiled track into the events of each audio block, sample-accurately.

    Positions are absolute transport quarter notes; a track's passes start at whole multiples of
    its pass length. An event sounds at the sample nearest its time (half way between two samples,
    at the earlier; within a ten-thousandth of a sample of half way counts as half way, so that
    rounding in a transport's positions cannot move it), so the same events come out whatever the
    block sizes: a block may hold the end of one pass and the start of the next, or several whole
    passes.

    A block owns the times whose nearest sample is one of its own. A block that continues the
    last one in musical time (`TransportContinuity`: a tempo change inside the last block, or a
    host's rounding of its position, is no jump) begins where the last one's times ended, so that
    every event plays exactly once; at a tempo that stayed the same its start is the sequencer's
    own count of samples, set on the middle of the host's positions, so a rounded position moves
    no event. A jump (a loop, a locate, a move further than the last block could have carried the
    transport) plays from the host's position. A jump that fell short (a transport that stands
    still or creeps while the host says it plays, or a still position rounded a tick back) plays
    on from where the last block's times ended: a step plays once each time the transport reaches
    it, and again only after it went back before it or leapt elsewhere.

    Where the host loops and gives its loop points, and ends a block on the loop end (on a whole
    sample, up to a sample after it), a time at or after the loop end (or less than a sample
    before it) belongs to the next turn: it plays once, at the loop start, not also on the loop's
    last sample. A turn that starts a little after the loop start plays a time at the loop start on
    its first sample, however little its position moved from the last turn's (a loop shorter than
    a block). A host that loops inside its blocks plays on past the loop end in the block that
    holds it, and the next block is a jump.

    The sequencer plays tempi from `minimumTempo` to `maximumTempo` beats per minute; at any other
    tempo (0 and a broken one included) it rests: nothing plays and nothing moves on. A host that
    gives no tempo plays at the tempo its positions move at (`TransportContinuity`), a start at the
    tempo the host last gave, or at the pattern's; a playing block that gives the time but neither
    its musical position nor a tempo (an LV2 host between its updates) carries on at the tempo the
    sequencer last played, as far as the host's time moved (at varispeed, faster or slower than
    the samples).

    The pass counter counts the passes completed since playing started; conditions are evaluated
    once per step slot and pass. Nothing plays before position 0: a count-in or pre-roll (negative
    positions) is silent and uses up no pass, and a jump back into it counts as a new start.
    Note-offs that fall after the block wait in a fixed queue, keyed by their absolute due
    position; a stop, or a jump of the transport, sends them at sample 0.

    Events go into a list of fixed capacity that the four tracks share. A note plays only while
    the list has room for it and its note-off besides the reserved places, a controller only while
    it has room besides them; note-offs take the reserved places too, and one that still finds no
    room waits for the next block.

    `process` runs on the audio thread: no lock, no allocation. `resetPasses` may be called from
    another thread. */
class TrackPlayer
{
public:
    explicit TrackPlayer (int trackIndex);

    /** The tempi the sequencer plays, in beats per minute: what hosts offer, about 1 to 999. */
    static constexpr double minimumTempo = 1.0;
    static constexpr double maximumTempo = 1000.0;

    /** Plays the part of `track` that falls into this block into `events`, at sample positions
        of the block. `position` is the play head's position for the block; nothing happens
        without one, nor in a block of no samples. A position that tells neither the musical
        position nor the time counts as stopped; one that tells the time alone carries on. `patternBeatsPerMinute` (the playing pattern's
        tempo) is where a start without the host's tempo begins when the host never gave one. */
    void process (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                  double sampleRate,
                  int numSamples,
                  const vintor::CompiledTrack& track,
                  TrackPlayHeadState& playHeadState,
                  bool deterministic,
                  vintor::MidiEventList& events,
                  std::optional<double> patternBeatsPerMinute = std::nullopt) noexcept;

    /** Whether the host's loops come unannounced: a loop is a jump back that no position tells
        beforehand (LV2, whose time:Position carries no loop points). A block then owns no time
        after its last sample: a step there plays at the next block's first sample where the
        transport continues, and not at all where it jumps (the turn of a loop ends on the first
        whole sample at or after the loop end, and the step at the loop end belongs to the next
        turn). A jump owns the time from a sample before its first: a host whose clock runs in
        whole samples lands up to a sample past the step at its loop start.
        A position that gives loop points there tells a wrap the host told late (in the block
        after it, already inside the loop): the loop start is where this block starts, the loop
        end where the transport stood when it wrapped. The loop start's step plays on the block's
        first sample, but a note of it that this track sounded on the wrap's sample already (the
        loop end's step on this track, played by the transport as it carried on) does not sound
        twice. Not while processing. */
    void setLoopsUnannounced (bool unannounced) noexcept { loopsUnannounced = unannounced; }

    /** Restarts the pass count and forgets every cached condition result (after a state
        replacement). Any thread. */
    void resetPasses() noexcept;

    std::int64_t getLoopCounter() const noexcept { return loopCounter.load(); }

    /** Room for one pending note-off per key and channel, and as many again from a pattern switch:
        trimming keeps at most one note of a key sounding, so the queue never has to drop one. */
    static constexpr std::size_t pendingCapacity = 256;

private:
    struct SlotState
    {
        std::atomic<bool> conditionResult { true };
        std::atomic<std::int64_t> loopStamp { -1 };
    };

    struct PendingNoteOff
    {
        double dueTime = 0.0;
        juce::MidiMessage message;
    };

    /** The samples of one block, for positions in absolute quarter notes. The block owns the
        times after `lower` up to and including `upper`. */
    struct BlockWindow
    {
        double start = 0.0;          // the host's position of the first sample
        double samplesPerPPQ = 0.0;
        int numSamples = 0;
        double lower = 0.0;
        double upper = 0.0;

        /** The sample nearest a time, counted from the block's first sample (any integer). */
        double sampleOf (double time) const noexcept;

        /** The sample of a time the block owns, within the block. */
        int offsetOf (double time) const noexcept;

        bool owns (double time) const noexcept { return time > lower && time <= upper; }
    };

    /** The transport's position in quarter notes: the host's own when it gives one, otherwise
        derived from its time and tempo (samples / rate x bpm / 60); nothing without either. */
    static std::optional<double> quarterNotesAt (const juce::AudioPlayHead::PositionInfo& position, double sampleRate) noexcept;

    /** The host's time at the block's first sample, in samples: its own, or its seconds at the
        block's rate; nothing where it gives neither. */
    static std::optional<double> hostSampleOf (const juce::AudioPlayHead::PositionInfo& position, double sampleRate) noexcept;

    /** Whether the sequencer plays at a tempo (in beats per second). */
    static bool isPlayable (double beatsPerSecond) noexcept;

    /** The host's loop points while it loops over a range. */
    static std::optional<juce::AudioPlayHead::LoopPoints> activeLoop (const juce::AudioPlayHead::PositionInfo& position) noexcept;

    /** Where the host gives its loop: ends the window's times a sample before the loop end when
        the block ends there, and starts a turn's times at the loop start. */
    void limitWindowToLoopTurn (const std::optional<juce::AudioPlayHead::LoopPoints>& loop, const TransportContinuity::Block& block,
                                BlockWindow& window) noexcept;

    /** Whether this track played a note-on within `tolerance` quarter notes of `time` lately. */
    bool playedANoteOnNear (double time, double tolerance) const noexcept;
    void rememberNoteOn (double time) noexcept;

    void stop (TrackPlayHeadState& playHeadState, vintor::MidiEventList& events) noexcept;
    void restartPasses() noexcept;
    void sendDueNoteOffs (const BlockWindow& window, vintor::MidiEventList& events) noexcept;
    void flushPendingNoteOffs (vintor::MidiEventList& events) noexcept;
    void queueNoteOff (double dueTime, const juce::MidiMessage& message) noexcept;
    std::int64_t passContaining (const BlockWindow& window, double length) const noexcept;
    void publishCurrentStep (const BlockWindow& window, const vintor::CompiledTrack& track, TrackPlayHeadState& playHeadState) const noexcept;
    void playPass (std::int64_t pass, const BlockWindow& window, const vintor::CompiledTrack& track, vintor::MidiEventList& events) noexcept;
    bool slotPlays (std::size_t slot, double time, const vintor::CompiledTrack& track) noexcept;
    double drawFor (double time) noexcept;

    const std::int64_t trackIndex;
    juce::Random deterministicRandom;
    juce::Random randomRandom;
    std::int64_t lastSeedPosition = 0;
    bool hasSeed = false;
    bool deterministicStyle = false;

    std::array<PendingNoteOff, pendingCapacity> pendingNoteOffs;
    std::size_t numPending = 0;

    std::array<SlotState, vintor::CompiledTrack::maxSlots> slotStates;
    std::atomic<std::int64_t> loopCounter { 0 };

    TransportContinuity continuity { minimumTempo / 60.0, maximumTempo / 60.0 };
    bool countingPasses = false;    // a block has reached position 0 since the start
    bool reachedEndOfPass = false;  // the last block ended exactly where its pass ends
    bool lastBlockEndedTurn = false; // the last block ended on the host's loop end
    bool loopsUnannounced = false;
    double playedUpTo = 0.0;        // the last block's `upper`: its times are played
    std::optional<double> noteOnsSoundedUpTo; // this block's note-ons up to here sounded at a late wrap

    // The times of the last note-ons played (a host's cycle holds no more at any tempo played).
    std::array<double, 16> recentNoteOns {};
    std::size_t numRecentNoteOns = 0;
    std::size_t nextRecentNoteOn = 0;
    double lastLength = 0.0;
    std::int64_t passIndex = 0;
};

} // namespace orbo::step_sequencer
