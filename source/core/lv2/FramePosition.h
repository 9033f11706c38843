#pragma once

#include <cstdint>
#include <optional>

namespace orbo::lv2
{

/** The position an LV2 host's frame gives, where every position it sent kept one tempo: the
    frame at that tempo from the song's start.

    Hosts round their positions to a grid of ticks: MusE rounds the frame down to ticks of 1/384
    of a quarter note (a tick, 62.5 samples at 120 BPM, behind the frame at most), hosts of finer
    grids round down or to the nearest (Qtractor's beat turns up to half a tick early). Where the
    host has kept one tempo, its frame tells the exact position, and a position read within a tick
    of it is that position.

    A position read whole sixteenths (within a tick) away from the frame's is a bar the reading
    placed by metres it never saw: changes of metre before a first position, or more than the
    table of changes keeps (`MetreChanges`); a host's beats counted in a beat unit that changed.
    There too the frame at the one tempo tells the bar's place. What cannot be told: a song whose
    tempo changed before the first position the plug-in saw; from the first position at another
    tempo on, the host's own readings stand.

    Real-time safe: no allocation. */
class FramePosition
{
public:
    /** How a reading lies against the frame's position. */
    enum class Fit
    {
        none,               // another tempo seen, no frame or tempo, or far off: the reading stands
        withinTick,         // the host's rounding
        wholeSixteenthsOff  // the reading's bars (or beats) lie elsewhere: the frame places them
    };

    struct Told
    {
        double ppq = 0.0;
        Fit fit = Fit::none;
    };

    /** The position in quarter notes for a host's reading `ppq` at its `frame` and `tempo`. */
    Told read (double ppq, std::optional<std::int64_t> frame, std::optional<double> tempo, double sampleRate) noexcept;

    /** Whether every position so far kept one tempo. */
    bool keptOneTempo() const noexcept { return oneTempo; }

    /** Forgets the tempo seen. */
    void reset() noexcept;

private:
    std::optional<double> tempoSeen;
    bool oneTempo = true;
};

} // namespace orbo::lv2
