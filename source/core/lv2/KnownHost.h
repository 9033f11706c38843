#pragma once

#include "core/lv2/TimePosition.h"

namespace orbo::lv2
{

/** The LV2 hosts whose dialect the shape of their positions tells from the first one on: the
    keys each writes, their atom types and order (each host's source writes one shape):
    - JUCE 7's own hosting (`juce_LV2PluginFormat.cpp`, `writeTimeInfoToPort`, every JUCE-based
      host): an `atom:Object` whose first key is `speed` (a Float), then as far as the play head
      gives them `frame`, `bar`, `barBeat` (Float), `beat` (Double), `beatUnit`, `beatsPerBar` and
      `beatsPerMinute`, and nothing else. Its `beat` is the song's position in quarter notes and
      its `barBeat` the quarter notes since the bar, whatever the unit; its position is exact.
    - Ardour 7: its own key `ardour.org/lv2/time#scale` after the extension's. Its `barBeat`
      counts whole beats of the metre and their fraction in quarter notes, rounded to the nearest
      1/1920 of a quarter note.
    - MusE 4.1: `frame`, then `framesPerSecond`. Its `barBeat` is Ardour's count, its position
      rounded down to 1/384 of a quarter note.
    - Carla 2.5 and mod-host: their key `TimePositionTicksPerBeat`. Their `beat` is the whole
      beat within the bar, counted from 0.
    jalv and Zrythm write the extension's keys in an order that a host of the extension's words
    may use too, and Qtractor as the extension's words in `time.ttl` do: their positions tell
    their dialect only by their numbers. */
enum class KnownHost
{
    unknown,
    jucesHosting,
    ardour,
    muse,
    carla
};

/** The host whose shape a position has; unknown where the shape fits no host alone (or was not
    recorded). */
KnownHost hostOfShape (const PositionShape& shape) noexcept;

} // namespace orbo::lv2
