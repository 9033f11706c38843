#pragma once

#include "core/lv2/BarBeatPosition.h"
#include "core/lv2/BeatMeanings.h"
#include "core/lv2/CarriedTransport.h"
#include "core/lv2/FramePosition.h"
#include "core/lv2/TempoRamp.h"
#include "core/lv2/TimePosition.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace orbo::lv2
{

/** An LV2 host's transport as a plug-in sees it, part by part of each block: the host's
    `time:Position` objects read in their host's dialect, and carried on between them.

    Hosts differ in what they send (the table of host dialects, `tests/core/lv2/HostDialects.h`,
    has a row for each, read from its source):
    - jalv (and the LV2 time extension's words): a bar and the beat within it in beats of the
      metre, only when the transport changes;
    - Ardour: a bar and its beat whose whole beats are beats of the metre and whose fraction is in
      quarter notes (`BarBeatPosition` learns which count a host uses), and a second position at a
      tempo marker inside its cycle;
    - Carla: `time:beat` the whole beat within the bar from 0, beside the bar and `barBeat`;
      Qtractor: `time:beat` the whole beat within the bar from 1 and `barBeat` the beats before the
      bar, once a beat (`BeatMeanings` tells them apart; Qtractor's position within the beat is the
      one the transport carried on to, `WholeBeatPosition`, moved at the mean tempo where
      `TempoRamp` finds the tempo ramping);
    - MusE: every cycle, a bar and `barBeat` in Ardour's count, the position rounded down to its
      ticks of 1/384 quarter note, and a `time:beat` of the bar times the metre of now (it jumps
      at a change of metre): the bar and its beat are read where they agree with `time:beat`;
    - the extension's words: `time:beat` the song's position in beats of `time:beatUnit`,
      read as such where no bar and `barBeat` agreeing with it come;
    - where every position kept one tempo, the frame at that tempo tells the exact position
      (`FramePosition`): a host's rounding to its ticks, bars placed by changes of metre the
      reading never saw (`MetreChanges` forgets, or a first position late in a song), are put
      right by it.

    A block is split where positions lie inside it (`BlockParts`); each part starts with
    `startPart`, which moves the transport on by the part before (`CarriedTransport`), then reads
    the positions of its part in their order. The tempo the plug-in gets is the host's times
    `|time:speed|`; a speed of 0 (or none) is a stopped transport.

    The state (the host's dialect as learnt, the metres seen, the transport) lives here, one per
    plug-in instance. Real-time safe: no allocation, no lock. */
class HostTransport
{
public:
    using PositionInfo = juce::AudioPlayHead::PositionInfo;

    explicit HostTransport (double sampleRate) noexcept;

    /** Starts a part of a block, `numSamples` long: the transport moves on by the part before. */
    void startPart (std::uint32_t numSamples) noexcept;

    /** Reads a position the host sent in the current part. */
    void read (const TimePosition& position) noexcept;

    /** Forgets the transport and what the host's positions showed (the plug-in was activated). */
    void reset() noexcept;

    /** The transport at the start of the current part; none before the first position. */
    const juce::Optional<PositionInfo>& getPosition() const noexcept { return carried.getPosition(); }

private:
    static bool barsAgreeWithBeat (std::int64_t bar, double barBeat, double beat) noexcept;

    double sampleRate;
    BeatMeanings beatMeanings;
    BarBeatPosition barBeats;
    TempoRamp tempoRamp;
    FramePosition framePosition;
    bool barsPlacedByFrame = false;
    CarriedTransport carried;
};

} // namespace orbo::lv2
