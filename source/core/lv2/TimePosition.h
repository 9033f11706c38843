#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace orbo::lv2
{

/** The keys of a `time:Position` that tell hosts apart: the LV2 time extension's, and those a
    host adds of its own (Ardour's `ardour.org/lv2/time#scale`, Carla's and mod-host's
    `kxstudio.sf.net/ns/lv2ext/props#TimePositionTicksPerBeat`). */
enum class PositionKey : std::uint8_t
{
    frame,
    framesPerSecond,
    speed,
    bar,
    beat,
    barBeat,
    beatUnit,
    beatsPerBar,
    beatsPerMinute,
    ardourScale,
    ticksPerBeat,
    other
};

/** The atom type a host wrote a key's value in. */
enum class PositionAtom : std::uint8_t
{
    Int,
    Long,
    Float,
    Double,
    other
};

/** How a host wrote one `time:Position`: as an `atom:Blank` or an `atom:Object`, and its keys in
    the host's order with their atom types (the first `capacity` of them). Hosts write their
    positions each in a shape of its own from the first one on, so the shape tells which host's
    dialect the numbers are in. Empty where the writer did not record it. */
struct PositionShape
{
    struct WrittenKey
    {
        PositionKey key = PositionKey::other;
        PositionAtom atom = PositionAtom::other;
    };

    static constexpr std::size_t capacity = 16;

    bool blank = false;
    std::array<WrittenKey, capacity> keys {};
    std::size_t size = 0;

    /** Adds the next key the host wrote; beyond the capacity, only its presence is kept. */
    void add (PositionKey key, PositionAtom atom) noexcept
    {
        if (size < capacity)
            keys[size++] = { key, atom };
        else
            keys[capacity - 1] = { key, atom };
    }

    bool has (PositionKey key) const noexcept
    {
        for (std::size_t i = 0; i < size; ++i)
            if (keys[i].key == key)
                return true;

        return false;
    }
};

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
    PositionShape shape;
};

} // namespace orbo::lv2
