#pragma once

namespace orbo::step_sequencer
{

/** Judges, block by block, whether a host's transport moved on continuously in musical time, and
    where a block that continues starts by the sequencer's own count.

    A host tells each block's musical position and the tempo at its start, nothing of what happens
    inside it. A block that carried the transport on moved it by its samples at tempi between the
    ones the host gave at its start and at the next block's start: a tempo step or ramp inside the
    block lies there. Around that range lies the host's imprecision: positions computed from tempo
    maps in floating point, or rounded to a tick grid (Ardour rounds to 1/1920 of a quarter note),
    so a position up to `tolerance` outside the range still continues. Any other position (a locate, a loop, a move further than the block could
    have carried the transport) is a jump.

    Where the tempo stayed the same, a continuing block starts where the last block's samples
    ended at that tempo, whatever the host's position says within the tolerance: a host's rounding
    then moves no event. Where it changed, the host's position is the better count, and the block
    starts there.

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
    };

    /** Twice the error of positions rounded to 1/1920 of a quarter note: the host's rounding of
        this block's position and of the one the own count started from. */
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
    bool running = false;
    double lastStart = 0.0;
    double lastBeatsPerSecond = 0.0;
    double lastSeconds = 0.0;
};

} // namespace orbo::step_sequencer
