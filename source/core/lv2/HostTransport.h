#pragma once

#include "core/lv2/BarBeatPosition.h"
#include "core/lv2/BeatMeanings.h"
#include "core/lv2/CarriedTransport.h"
#include "core/lv2/HostRounding.h"
#include "core/lv2/KnownHost.h"
#include "core/lv2/MetreChanges.h"
#include "core/lv2/SongBeatUnit.h"
#include "core/lv2/TempoRamp.h"
#include "core/lv2/TimePosition.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace orbo::lv2
{

/** An LV2 host's transport as a plug-in sees it, part by part of each block: the host's
    `time:Position` objects read in their host's dialect, and carried on between them.

    What the host says stands: its bar and beat, or its song position in `time:beat`, place the
    transport. Hosts differ in what they send (the table of host dialects,
    `tests/core/lv2/HostDialects.h`, has a row for each, read from its source):
    - jalv (and the LV2 time extension's words): a bar and the beat within it in beats of the
      metre, only when the transport changes;
    - Ardour: a bar and its beat whose whole beats are beats of the metre and whose fraction is in
      quarter notes (`BarBeatPosition` learns which count a host uses), rounded to the nearest of
      1/1920 quarter note, and a second position at a tempo marker inside its cycle;
    - Carla: `time:beat` the whole beat within the bar from 0, beside the bar and `barBeat`;
      Qtractor: `time:beat` the whole beat within the bar from 1 and `barBeat` the beats before the
      bar, once a beat, and after a change of metre numbers its beats as though every bar had the
      metre of now (`BeatMeanings` tells them apart, and leaves out positions impossible in the
      host's way; Qtractor's beat is read in its bar through the metres seen, and its position
      within the beat is the one the transport carried on to,
      `WholeBeatPosition`, moved at the mean tempo where `TempoRamp` finds the tempo ramping);
    - MusE: every cycle, a bar and `barBeat` in Ardour's count, the position rounded down to its
      ticks of 1/384 quarter note, and a `time:beat` of the bar times the metre of now (it jumps
      at a change of metre): the bar and its beat are read where they agree with `time:beat`;
    - the extension's words: `time:beat` the song's position in beats of `time:beatUnit`, read as
      such where no bar and `barBeat` agreeing with it come, through the changes of unit seen
      (`MetreChanges` over the song's whole beats);
    - JUCE's own LV2 hosting: `time:beat` the song's position in quarter notes whatever the unit,
      `barBeat` quarter notes since the bar (`SongBeatUnit` tells it from the extension's).
    Which of these a host speaks, where its positions' shape tells it (`KnownHost`: JUCE's hosting,
    Ardour, MusE, Carla), is known from its first position and kept: what its `time:beat` and
    `barBeat` count and how it rounds are never learnt from how its positions move. Only a host
    whose shape others share (jalv, Zrythm, Qtractor, a host of the extension's words) is read in
    the extension's words until its positions' numbers show otherwise.
    A host's rounding is resolved by the frames between its readings (`HostRounding`); a frame
    alone never moves a bar or a beat (a host's frame need not count from the song's start, nor
    its tempo have held since). Where the host's bars cannot tell the song's quarter notes (bars
    after changes of metre the reading never saw), the transport plays in the host's bars: its
    bar lines and beats where the host puts them.

    A block is split where positions lie inside it (`BlockParts`); each part starts with
    `startPart`, which moves the transport on by the part before (`CarriedTransport`), then reads
    the positions of its part in their order. The tempo the plug-in gets is the host's times
    `|time:speed|`; a speed of 0 (or none) is a stopped transport. A position whose bar or beat
    no transport has is left out: the transport carries on by its frame and the tempo.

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

    /** Forgets the transport and the song the positions showed (the plug-in was activated),
        keeping what they showed of the host's dialect: the host is the same. */
    void reset() noexcept;

    /** The transport at the start of the current part; none before the first position. A part
        that starts a loop's turn the host told late (Qtractor's wrap, a cycle after it) starts at
        the loop start and gives the loop it wrapped: from where the transport as carried on stood
        at the wrap back to the loop start. */
    const juce::Optional<PositionInfo>& getPosition() const noexcept { return toldLate.hasValue() ? toldLate : carried.getPosition(); }

private:
    /** A loop's wrap that the host told a cycle late: where the transport wrapped to (the start
        of the beat it names) and where the transport as carried on stood when it wrapped. */
    struct LateWrap
    {
        double loopStart = 0.0, wrappedAt = 0.0;
    };

    /** A musical position as the host's fields tell it, before its rounding is resolved. */
    struct Reading
    {
        double ppq = 0.0;
        std::optional<double> ppqOfBarStart;
        std::optional<std::int64_t> bar;   // the bar that starts there, where the bars are read through the metres seen
        bool carriedWithinBeat = false;   // Qtractor's: the position within the beat is the transport's own
        std::optional<LateWrap> toldLate;
    };

    std::optional<Reading> readMusicalPosition (const TimePosition& position, BeatMeanings::Meaning meaning, bool tempoRamps) noexcept;
    std::optional<Reading> readSongBeat (const TimePosition& position) noexcept;
    std::optional<double> carriedOnTo (const TimePosition& position) const noexcept;
    bool isLocate (double framesAhead) const noexcept;
    void carryOn (PositionInfo& info, const TimePosition& position) const noexcept;
    void know (KnownHost knownHost) noexcept;
    TimePosition withWholeBeatInItsBar (const TimePosition& position) noexcept;
    std::int64_t barOfWholeBeat (double whole, std::int64_t named, double beats) const noexcept;
    bool countsInTheMetreOfNow (double whole, std::int64_t named, double beats, const TimePosition& position) const noexcept;
    static bool barsAgreeWithBeat (std::int64_t bar, double barBeat, double beat) noexcept;

    double sampleRate;
    KnownHost host = KnownHost::unknown;
    BeatMeanings beatMeanings;
    SongBeatUnit songBeatUnit;
    BarBeatPosition barBeats;
    MetreChanges songBeats;   // the song's whole beats, through the changes of beat unit seen
    MetreChanges wholeBeats;  // the whole beats (of each bar's metre) before each bar, through the changes seen
    bool rolled = false;   // since the last activation
    std::optional<std::pair<std::int64_t, double>> lastWholeBeat;   // the bar and beat of Qtractor's last position
    bool toldNoBeat = false;   // a position of no beat came since
    TempoRamp tempoRamp;
    HostRounding rounding;
    CarriedTransport carried;
    juce::Optional<PositionInfo> toldLate;   // the current part's start, where it differs from the transport's
};

} // namespace orbo::lv2
