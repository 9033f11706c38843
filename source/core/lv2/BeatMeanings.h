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
    1 (Qtractor would send beat 1, bar 1, `barBeat` 4). */
class BeatMeanings
{
public:
    enum class Meaning
    {
        absent,
        songPosition,
        wholeBeatInBarFromZero,   // Carla: read the bar and barBeat
        wholeBeatInBarFromOne     // Qtractor: read the bar and the beat, the position within it carried on
    };

    /** What a position's `time:beat` means, beside its `barBeat` where it has a bar, a `barBeat`
        and a metre (else none), its `beatsPerBar` (0 without a metre) and its bar. */
    Meaning meaningOf (double beat, std::optional<double> barBeat, double beatsPerBar, std::int64_t bar) noexcept;

    /** Forgets what the host's positions have shown. */
    void reset() noexcept { hostCountsTheSong = false; }

private:
    bool hostCountsTheSong = false;
};

} // namespace orbo::lv2
