#pragma once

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
    that the transport lies within the beat. Where the transport carried on to (by the host's
    frames) lies near the beat (from a quarter of a beat before it to a quarter after its end), it
    stays there, moved to the nearer end of what the position says where it lies outside; so the
    beats' turns, falling at other points of the host's cycles, narrow where the transport is.
    Anywhere else (a locate without a frame) it is the beat's start. */
class WholeBeatPosition
{
public:
    /** The position in quarter notes of a host at the beat that starts at `beatStart` and is
        `beatLength` quarter notes long, where the transport carried on to `carried`;
        `turnedWithin` the quarter notes the host's last cycle moved where the position turns the
        beat, none where it does not. */
    static double read (double beatStart, double beatLength, std::optional<double> turnedWithin, double carried) noexcept;
};

} // namespace orbo::lv2
