#pragma once

#include <cstdint>
#include <optional>

namespace orbo::lv2
{

/** The fields of one LV2 `time:Position` object as a host wrote them, each present only where
    the host wrote it. Hosts differ in which they write and in what some of them mean (see
    `HostTransport`): the numbers are kept as written, their meaning is for the reader to find.

    The LV2 time extension's own words: `frame` is the transport's sample, `speed` its speed
    (0 stopped, 1 rolling, other values varispeed), `bar` the bar from 0, `barBeat` the beat
    within the bar, `beat` the song's position in beats, `beatUnit` the note value of one beat
    (4 a quarter note, 8 an eighth), `beatsPerBar` the bar's beats and `beatsPerMinute` the
    tempo. */
struct TimePosition
{
    std::optional<std::int64_t> frame;
    std::optional<double> speed;
    std::optional<std::int64_t> bar;
    std::optional<double> beat;
    std::optional<double> barBeat;
    std::optional<std::int32_t> beatUnit;
    std::optional<double> beatsPerBar;
    std::optional<double> beatsPerMinute;
};

} // namespace orbo::lv2
