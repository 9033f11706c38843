#pragma once

#include <cstdint>
#include <optional>

namespace orbo::lv2
{

/** How an LV2 host means `time:beat`.

    The LV2 time extension means the song's position in beats. Carla 2.5 sends the whole beat
    within the bar counted from 0 (with `time:barBeat` the beat within the bar and its fraction,
    as the extension means it); Qtractor 0.9.31 sends the whole beat within the bar counted from 1
    (with `time:barBeat` the whole beats before the bar), and only when the bar, the beat, the
    metre or the tempo change.

    A `time:beat` with a fraction is the song's position, and the host's way from then on. A whole
    one that lies within the bar beside a bar and `barBeat` is read by the bar: as Carla's where
    `barBeat` lies within that beat (at the start of a song, where both meanings read the same), as
    Qtractor's where `barBeat` is a whole number of at least one beat a bar before it and the beat
    counts from 1. Any other is the song's position: a host of the extension's words at bar 1's
    downbeat in 4/4 sends beat 4, bar 1 and `barBeat` 0, which is no count of the beats before bar
    1 (Qtractor would send beat 1, bar 1, `barBeat` 4).

    Past its first bar a host shows which of the whole-beat ways is its own (there the song's beat
    lies past the bar's beats): from then on, a position that does not fit that way is impossible
    (Qtractor 0.9.31 across a change of metre sends a beat of 2^32 with `barBeat` -2^32, and beat
    19 in a bar of 3) and is left out. */
class BeatMeanings
{
public:
    enum class Meaning
    {
        absent,
        songPosition,
        wholeBeatInBarFromZero,   // Carla: read the bar and barBeat
        wholeBeatInBarFromOne,    // Qtractor: read the bar and the beat, the position within it carried on
        impossible                // no position of the host's way: left out
    };

    /** What a position's `time:beat` means, beside its `barBeat` where it has a bar, a `barBeat`
        and a metre (else none), its `beatsPerBar` (0 without a metre) and its bar. */
    Meaning meaningOf (double beat, std::optional<double> barBeat, double beatsPerBar, std::int64_t bar) noexcept;

    /** The way the host has shown to be its own; absent until then. */
    Meaning way() const noexcept { return hostsWay; }

    /** Takes the host's way as its messages tell it: kept from then on. */
    void know (Meaning way) noexcept { hostsWay = way; }

    /** Forgets what the host's positions have shown. */
    void reset() noexcept { hostsWay = Meaning::absent; }

private:
    static bool isCarlas (double beat, double barBeat, double beatsPerBar) noexcept;
    static bool isQtractors (double beat, double barBeat, double beatsPerBar, std::int64_t bar) noexcept;

    Meaning hostsWay = Meaning::absent;   // the way the host has shown to be its own, absent until then
};

} // namespace orbo::lv2
