#pragma once

#include <cstdint>
#include <optional>

namespace orbo::lv2
{

/** Where within its beat stands a host that tells only the whole beat (Qtractor 0.9.31, whose
    `time:beat` is the beat within the bar and comes once a beat).

    Only the beat's start is known: where the transport carried on to lies within the beat (or a
    little outside it, at a change of tempo), it stays there, so a position that comes late in its
    beat does not move the transport back. Otherwise the transport was moved (a locate): where the
    position's frame lies at the tempo from where the transport was carried, if that is within the
    beat (true of a song at one tempo); else the beat's start. */
class WholeBeatPosition
{
public:
    /** Where the transport was carried on to when the position came: its position in quarter
        notes and its frame (where the host gave one). */
    struct Carried
    {
        double ppq = 0.0;
        std::optional<double> frame;
    };

    /** The position in quarter notes of a host at the beat that starts at `beatStart` and is
        `beatLength` quarter notes long, its position at `frame` (where it gave one) at `tempo`. */
    static double read (double beatStart, double beatLength, const Carried& carried, std::optional<std::int64_t> frame,
                        std::optional<double> tempo, double sampleRate) noexcept;
};

} // namespace orbo::lv2
