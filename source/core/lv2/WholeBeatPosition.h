#pragma once

#include <cstdint>
#include <optional>

namespace orbo::lv2
{

/** Where within its beat stands a host that tells only the whole beat (Qtractor, whose
    `time:beat` is the beat within the bar and comes when the beat, the bar, the metre or the
    tempo changes).

    A position that turns the beat says the beat started since the host's last cycle: the
    transport lies between the beat's start and as far after it as that cycle moved it (up to
    half a tick of 960 a quarter note before it: Qtractor 1.1 rounds its ticks to the nearest, so
    its beat turns up to half a tick early). A position within the beat (a new tempo) says only
    that the transport lies within the beat. Where the transport carried on to lies near the beat
    (within a quarter of a beat before it and a quarter after its end), it stays there, moved to
    the nearer end of what the position says where it lies outside; so the beats' turns, falling
    at other points of the host's cycles, narrow where the transport is. Otherwise the transport
    was moved (a locate): where the position's frame lies at the tempo from where the transport
    was carried, if that is within the beat (true of a song at one tempo); else the beat's start. */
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
        `beatLength` quarter notes long, its position at `frame` (where it gave one) at `tempo`;
        `turnedWithin` the quarter notes the host's last cycle moved where the position turns the
        beat, none where it does not. */
    static double read (double beatStart, double beatLength, std::optional<double> turnedWithin, const Carried& carried,
                        std::optional<std::int64_t> frame, std::optional<double> tempo, double sampleRate) noexcept;
};

} // namespace orbo::lv2
