#pragma once

#include "core/TickGrid.h"

#include <cstdint>
#include <optional>

namespace orbo::step_sequencer
{

/** Judges, block by block, whether a host's transport moved on continuously in musical time, and
    where each block starts by the sequencer's own count.

    A host tells each block's musical position and the tempo at its start, nothing of what happens
    inside it. A block that carried the transport on moved the host's position by its samples at
    tempi between the ones the host gave at its start and at the next block's start: a tempo step
    or ramp inside the block lies there. Around that range lies the host's imprecision: positions
    computed from tempo maps in floating point, or rounded to a tick grid (Ardour rounds to 1/1920
    of a quarter note), so a position up to `tolerance` outside the range still continues. Any
    other position (a locate, a loop, a move further than the block could have carried the
    transport) is a jump.

    While the tempo stays the same as at the anchor where the host last moved otherwise, the
    sequencer counts the samples itself at that tempo: the host's positions then only tell where
    the count lies (a ramp, however slow, leaves the anchor's tempo and anchors the count anew). A
    host whose positions lie on a grid of ticks (`TickGrid`: Ardour's VST3 rounds to 1/1920 of a
    quarter note) rounds them: each position's deviation from the count is its rounding, so the
    count is moved to the middle of the deviations seen since the anchor, rounded positions move no
    step, and the count settles on the host's true grid rather than on the rounding of the anchor.
    A host whose positions lie on no grid gives them exactly, or resolved already (the LV2 reading
    narrows a rounding host's position reading by reading): the count follows its latest. A
    deviation that outgrows any rounding (a host whose tempo is off its positions) anchors the
    count anew at the host's position, as a change of tempo does.

    A host may leave the tempo out (VST3's `kTempoValid`, LV2's `time:beatsPerMinute`). A block
    without one plays at the tempo the host's positions moved at: its advance over the last
    block's samples. Nothing then tells a jump from a change of tempo but the advance itself, so a
    jump is an advance that gives a tempo the sequencer does not play (backwards, standing still,
    or forward faster than its fastest tempo: every loop and nearly every locate), or one more
    than `tempoStepOfAJump` times faster or slower than the tempo the last block played at (a
    locate a few blocks ahead). Doubling or halving the tempo at once is music, so the step lies
    above it; a locate by less than that many blocks' worth is heard as a burst of tempo, each
    step between still played once. A jump plays on at the last block's tempo. The first block
    of a start has no advance: it plays at the tempo the host last gave, or, when it never gave
    one, the tempo the caller starts with (the pattern's); the first advance is not measured
    against that guess.

    A jump that lands at or after the last block's start (give or take the imprecision) but short
    of where the slower of the two blocks' tempi would have carried the transport fell short: the
    transport stood still or crept while the host said it played, moved slower than its tempo, or
    the host's rounding put a still position a tick back. It did not go back before any time the
    last block played, so the caller plays none of them a second time. A move back by more than
    the imprecision (a loop, a locate back, however short) went back.

    Real-time safe: no allocation, no lock. */
class TransportContinuity
{
public:
    enum class Movement
    {
        started,    // the first block since a start or a `restart`
        continued,
        jumped
    };

    struct Block
    {
        double start;         // the position of the block's first sample, in quarter notes
        Movement movement;
        bool fellShort;       // a jump that did not go back: it stood still, crept or moved too slowly
        double tolerance;     // the host's imprecision at this block's tempo (see `tolerance`)
        double beatsPerSecond; // the block's tempo: the host's, or the one its positions moved at
    };

    /** Without a tempo from the host, an advance more than this many times faster or slower than
        the last block's tempo is a jump. */
    static constexpr double tempoStepOfAJump = 4.0;

    /** The tempi that can play, in beats per second: an advance without a tempo outside them is a
        jump. */
    TransportContinuity (double slowestBeatsPerSecond, double fastestBeatsPerSecond) noexcept;

    /** Twice the error of positions rounded to 1/1920 of a quarter note: the host's rounding of
        two positions. */
    static constexpr double roundingTolerance = 1.0 / 960.0;

    /** How far, in quarter notes, a host's position may lie from where the host means it to be:
        its rounding, or two samples where that is more (a position on a whole sample near a point
        between two, and a host's floating-point noise). */
    static double tolerance (double beatsPerSecond, double sampleRate) noexcept;

    /** Follows a playing block of `numSamples` whose first sample the host puts at
        `hostPosition` quarter notes, at `hostBeatsPerSecond` there when the host gives it (all
        finite, the rates positive, a given tempo one that plays). `startingBeatsPerSecond` is the
        tempo of a start without one when the host never gave one. `hostSample` is the host's time
        at the block's first sample, in samples, where it gives one. */
    Block follow (double hostPosition, std::optional<double> hostBeatsPerSecond, double startingBeatsPerSecond,
                  double sampleRate, int numSamples, std::optional<double> hostSample = std::nullopt) noexcept;

    /** Where the next block starts when the transport carried on from the last one at the tempo
        it played at (a host that told only that it plays on); nothing before a start. Where the
        host gives its time there (`hostSample`) and gave it for the last block, the transport
        moved by the host's time rather than by the samples: at varispeed the host's time moves
        `time:speed` samples a sample, and a tempo carried on moves as many times faster. */
    std::optional<double> carriedOn (std::optional<double> hostSample = std::nullopt) const noexcept;

    /** The next block starts anew (the transport stopped). */
    void restart() noexcept { running = false; }

private:
    /** The own count's position for the block that starts now, when the tempo has not changed
        since the anchor; moves the count to the middle of a rounding host's deviations from it
        (to an exact host's latest), or gives nothing when they spread wider than any rounding. */
    bool countOn (double hostPosition, double imprecision, double& start) noexcept;

    void anchorAt (double hostPosition, double beatsPerSecond) noexcept;

    /** Whether the host's position moved on by what the last block could have carried it at the
        tempi the host gave at the starts of the two blocks. */
    bool movedAsTempiAllow (double hostPosition, double beatsPerSecond, double imprecision) const noexcept;

    /** Whether a position that does not continue the last block lies at or after its start (give
        or take the imprecision) and short of where the slower of the two tempi would have carried
        the transport. */
    bool fallsShort (double hostPosition, double beatsPerSecond, double imprecision) const noexcept;

    /** Whether a tempo that the host's advance gives (no tempo given) continues the transport. */
    bool isTempoOfPositions (double beatsPerSecond) const noexcept;

    /** How many samples the host's time moved a sample in the last block: nothing where it gave
        no time for the block or the next, or where it did not move on. */
    std::optional<double> hostSpeedOver (std::optional<double> hostSample) const noexcept;

    const double slowestBeatsPerSecond;
    const double fastestBeatsPerSecond;

    TickGrid grid;                                   // of the host's positions
    std::optional<double> lastGivenBeatsPerSecond;   // kept over a stop
    bool lastTempoGuessed = false;                   // the last block's tempo was not the host's

    bool running = false;
    double lastHostPosition = 0.0;
    double lastBeatsPerSecond = 0.0;
    double lastSampleRate = 0.0;
    int lastNumSamples = 0;

    // The host's time at the last block's start, and how fast it moved when the tempo the last
    // block played at was found (1 at a start: the tempo of a start is the transport's own).
    std::optional<double> lastHostSample;
    double hostSpeedOfTempo = 1.0;

    // The own count: the anchor's position and tempo, the samples counted since, and how far the
    // host's positions have lain from the count, either way.
    double anchorPosition = 0.0;
    double anchorBeatsPerSecond = 0.0;
    std::int64_t samplesSinceAnchor = 0;
    double lowestDeviation = 0.0;
    double highestDeviation = 0.0;
};

} // namespace orbo::step_sequencer
