#pragma once

#include <cstdint>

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

    While the tempo stays the same the sequencer counts the samples itself, from an anchor where
    the host last moved otherwise: the host's positions then only tell where the count lies. Each
    position's deviation from the count is its rounding or noise, so the count is moved to the
    middle of the deviations seen since the anchor: rounded positions move no step, and the count
    settles on the host's true grid rather than on the rounding of the anchor. A deviation that
    outgrows any rounding (a host whose tempo is off its positions) anchors the count anew at the
    host's position, as a change of tempo does.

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
        double tolerance;     // the host's imprecision at this block's tempo (see `tolerance`)
    };

    /** Twice the error of positions rounded to 1/1920 of a quarter note: the host's rounding of
        two positions. */
    static constexpr double roundingTolerance = 1.0 / 960.0;

    /** How far, in quarter notes, a host's position may lie from where the host means it to be:
        its rounding, or two samples where that is more (a position on a whole sample near a point
        between two, and a host's floating-point noise). */
    static double tolerance (double beatsPerSecond, double sampleRate) noexcept;

    /** Follows a playing block of `numSamples` whose first sample the host puts at
        `hostPosition` quarter notes, at `beatsPerSecond` there (both finite, the rates positive). */
    Block follow (double hostPosition, double beatsPerSecond, double sampleRate, int numSamples) noexcept;

    /** The next block starts anew (the transport stopped). */
    void restart() noexcept { running = false; }

private:
    /** The own count's position for the block that starts now, when the tempo has not changed
        since the anchor; moves the count to the middle of the host's deviations from it, or
        gives nothing when they spread wider than any rounding. */
    bool countOn (double hostPosition, double imprecision, double& start) noexcept;

    void anchorAt (double hostPosition) noexcept;

    bool running = false;
    double lastHostPosition = 0.0;
    double lastBeatsPerSecond = 0.0;
    double lastSampleRate = 0.0;
    int lastNumSamples = 0;

    // The own count: the anchor's position, the samples counted since, and how far the host's
    // positions have lain from the count, either way.
    double anchorPosition = 0.0;
    std::int64_t samplesSinceAnchor = 0;
    double lowestDeviation = 0.0;
    double highestDeviation = 0.0;
};

} // namespace orbo::step_sequencer
