#pragma once

// What LV2 hosts write as time:Position, each host a row read from its source: the keys in its
// order with their atom types, when it sends, the frame it writes, and what its time:beat and
// time:barBeat count. A SimulatedHost plays a song (a tempo map and its metres) through a row and
// gives the positions of each block as plain fields, which a test hands to the reading under test.

#include "TempoMapHost.h"
#include "core/lv2/MetreMap.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace orbo::test::lv2
{
    /** The time:Position keys hosts write (ticksPerBeat is Carla's and mod-host's own, kxstudio's
        TimePositionTicksPerBeat; ardourScale is Ardour's ardour.org/lv2/time#scale). */
    enum class Key { frame, framesPerSecond, speed, bar, beat, barBeat, beatUnit, beatsPerBar, beatsPerMinute, ticksPerBeat, ardourScale };

    /** The atom types on the wire: Int and Float 32-bit, Long and Double 64-bit. */
    enum class AtomType { Int, Long, Float, Double };

    struct Field
    {
        Key key;
        AtomType type;
    };

    /** What a host's time:barBeat counts. */
    enum class BarBeatCount
    {
        beatsOfMetre,          // the extension's: the beat within the bar with its fraction, in beats of the metre
        quarterNoteFraction,   // whole beats of the metre, their fraction in quarter notes (in 6/8, 1.25 is half
                               // way through the second eighth), a count past the bar's last beat carried into
                               // the next bar (in 2/2 the last quarter of a bar comes as the next bar's beat 0)
        beatsBeforeBar,        // the bar times the metre's beats (Qtractor's: the whole beats from the song's start
                               // to the bar's start while the song keeps one metre)
        wholeSixteenthsDropped,// the beat of the metre plus only the ticks within the current sixteenth
        quarterNoteFractionInBar,// as quarterNoteFraction, but never carried into the next bar (in 2/2 the
                               // second half's fraction runs up to 2, barBeat up to 3)
        quarterNotesInBar      // the quarter notes since the bar's start, whatever the beat unit
    };

    /** What a host's time:beat counts, where it sends one. */
    enum class BeatCount
    {
        none,
        wholeInBarFromZero,    // the whole beat within the bar, from 0
        wholeInBarFromOne,     // the whole beat within the bar, from 1 (Qtractor's, off by the beats the bars
                               // before a change of metre had more or less than the metre of now)
        songBeatsOfUnit,       // the extension's: the beats of time:beatUnit from bar 0's downbeat
        barTimesMetrePlusBarBeat,// the bar times the metre's beats now, plus barBeat (it jumps where the metre
                               // changes, and its fraction is barBeat's)
        songQuarterNotes       // the quarter notes from bar 0's downbeat, whatever the beat unit
    };

    /** How a host rounds its position to its grid of ticks. */
    enum class Rounding
    {
        nearest,
        down
    };

    /** When a host sends a position (all of them at the start of the block, event frame 0). */
    enum class Sending
    {
        everyCycle,            // every cycle while rolling
        onTransportChange,     // the first cycle, a frame other than where the last cycle ended, a new tempo
        onBeatChange,          // a cycle whose bar, whole beat, metre, tempo or speed differ from the last sent
        ardour                 // a start other than where the last cycle ended, a new speed or tempo, or a beat
                               // position that differs (to 1/100) from the one predicted from the last cycle
    };

    struct HostDialect
    {
        const char* host;
        const char* source;             // where the host's source writes it
        Sending when;
        bool blank;                     // the deprecated atom:Blank rather than atom:Object
        std::vector<Field> fields;      // in the host's order
        BarBeatCount barBeat;
        BeatCount beat;
        int ticksPerQuarterNote;        // the grid its position is rounded to, 0: exact
        bool positionsAtMarkers;        // one more position at each tempo or metre marker inside a cycle
        Rounding rounding = Rounding::nearest;
        bool frameThroughFloat = false; // time:frame passes through a 32-bit float on its way
        int locateStopCycles = 0;       // a locate while rolling: the target with speed 0 for this many cycles, then
                                        // rolling on from it
        bool skipsACycleAfterALocate = false; // after a locate, the transport runs on a cycle further than it played
        bool mapInMetreOfNow = false;   // Qtractor's map, at times, rewritten as though the song had had the metre of
                                        // now from its start: its bars and beats counted so
    };

    // jalv 1.6, src/jack.c, jack_process_cb: the JACK timebase master's BBT, on change only.
    inline const HostDialect jalv {
        "jalv 1.6", "src/jack.c, jack_process_cb", Sending::onTransportChange, false,
        { { Key::frame, AtomType::Long }, { Key::speed, AtomType::Float }, { Key::barBeat, AtomType::Float },
          { Key::bar, AtomType::Long }, { Key::beatUnit, AtomType::Int }, { Key::beatsPerBar, AtomType::Float },
          { Key::beatsPerMinute, AtomType::Float } },
        BarBeatCount::beatsOfMetre, BeatCount::none, 0, false };

    // Ardour 7, libs/ardour/lv2_plugin.cc, write_position and connect_and_run: barBeat =
    // bbt.beats - 1 + bbt.ticks / 1920 (ticks of a quarter note), a second position at each marker;
    // last, its own ardour.org/lv2/time#scale (its varispeed, a Float).
    inline const HostDialect ardour {
        "Ardour 7", "libs/ardour/lv2_plugin.cc, LV2Plugin::connect_and_run", Sending::ardour, false,
        { { Key::frame, AtomType::Long }, { Key::speed, AtomType::Float }, { Key::barBeat, AtomType::Float },
          { Key::bar, AtomType::Long }, { Key::beatUnit, AtomType::Int }, { Key::beatsPerBar, AtomType::Float },
          { Key::beatsPerMinute, AtomType::Float }, { Key::ardourScale, AtomType::Float } },
        BarBeatCount::quarterNoteFraction, BeatCount::none, 1920, true };

    // The same host as Debian's 7.3 was seen playing, exporting and rolling: a position in every
    // cycle and none at a tempo or metre marker inside it (the new tempo comes with the next cycle).
    inline const HostDialect ardourEveryCycle { "Ardour 7.3, every cycle", ardour.source, Sending::everyCycle, false,
                                                ardour.fields, ardour.barBeat, ardour.beat, ardour.ticksPerQuarterNote, false };

    // Carla 2.5, source/backend/plugin/CarlaPluginLV2.cpp, process(): whenever the engine's time
    // info changed (every cycle while rolling), as the deprecated atom:Blank.
    inline const HostDialect carla {
        "Carla 2.5", "source/backend/plugin/CarlaPluginLV2.cpp, CarlaPluginLV2::process", Sending::everyCycle, true,
        { { Key::speed, AtomType::Float }, { Key::frame, AtomType::Long }, { Key::bar, AtomType::Long },
          { Key::barBeat, AtomType::Float }, { Key::beat, AtomType::Double }, { Key::beatUnit, AtomType::Int },
          { Key::beatsPerBar, AtomType::Float }, { Key::beatsPerMinute, AtomType::Float }, { Key::ticksPerBeat, AtomType::Double } },
        BarBeatCount::beatsOfMetre, BeatCount::wholeInBarFromZero, 0, false };

    // mod-host, src/effects.c, ProcessPlugin: Carla's meanings from the JACK transport's BBT (bar and
    // beat from 0, barBeat the beat and its ticks' fraction, beat the whole beat), as an atom:Object
    // with the speed first and kxstudio's ticks per beat last, whenever the frame, the speed, the
    // metre or the tempo changed (every cycle while rolling).
    inline const HostDialect modHost {
        "mod-host", "src/effects.c, ProcessPlugin", Sending::everyCycle, false,
        { { Key::speed, AtomType::Float }, { Key::frame, AtomType::Long }, { Key::bar, AtomType::Long },
          { Key::barBeat, AtomType::Float }, { Key::beat, AtomType::Double }, { Key::beatUnit, AtomType::Int },
          { Key::beatsPerBar, AtomType::Float }, { Key::beatsPerMinute, AtomType::Float }, { Key::ticksPerBeat, AtomType::Double } },
        BarBeatCount::beatsOfMetre, BeatCount::wholeInBarFromZero, 0, false };

    // Qtractor 0.9.31, src/qtractorLv2Plugin.cpp, qtractorLv2Plugin::updateTime: at a cycle's start
    // when the speed, bar, beat, metre or tempo changed (once a beat), no fraction anywhere.
    inline const HostDialect qtractor {
        "Qtractor 0.9.31", "src/qtractorLv2Plugin.cpp, qtractorLv2Plugin::updateTime", Sending::onBeatChange, false,
        { { Key::frame, AtomType::Long }, { Key::speed, AtomType::Float }, { Key::bar, AtomType::Long },
          { Key::beat, AtomType::Double }, { Key::barBeat, AtomType::Float }, { Key::beatUnit, AtomType::Int },
          { Key::beatsPerBar, AtomType::Float }, { Key::beatsPerMinute, AtomType::Float } },
        BarBeatCount::beatsBeforeBar, BeatCount::wholeInBarFromOne, 0, false };

    // Seen in Debian's 0.9.31: after a locate while rolling, its transport runs a cycle further
    // than the cycles played, from the cycle after the target's on, and says so at its next
    // position (the next beat).
    inline const HostDialect qtractorLocating {
        "Qtractor 0.9.31, its transport a cycle on after a locate", qtractor.source, Sending::onBeatChange, false, qtractor.fields,
        BarBeatCount::beatsBeforeBar, BeatCount::wholeInBarFromOne, 0, false, Rounding::nearest, false, 0, true };

    // Seen in Debian's 0.9.31 after a change of metre: its map rewritten as though the song had had
    // the metre of now from its start, its bars and beats counted so (in 5/4 after two bars of 4/4,
    // quarter 8 as bar 1, beat 4, barBeat 5; in 7/8, as bar 2, beat 3, barBeat 14).
    inline const HostDialect qtractorRewritten {
        "Qtractor 0.9.31, its map rewritten in the metre of now", qtractor.source, Sending::onBeatChange, false, qtractor.fields,
        BarBeatCount::beatsBeforeBar, BeatCount::wholeInBarFromOne, 0, false, Rounding::nearest, false, 0, false, true };

    // Zrythm 1.x, src/plugins/lv2_plugin.c, lv2_plugin_process: jalv's shape and timing, its barBeat
    // without the whole sixteenths of the beat.
    inline const HostDialect zrythm {
        "Zrythm 1", "src/plugins/lv2_plugin.c, lv2_plugin_process", Sending::onTransportChange, false,
        jalv.fields, BarBeatCount::wholeSixteenthsDropped, BeatCount::none, 0, false };

    // A host of the LV2 time extension's own words (time.ttl): time:beat the running beat of
    // time:beatUnit, time:barBeat the beat within the bar, on change as the LV2 examples assume.
    inline const HostDialect extensionsWords {
        "the LV2 time extension's words", "lv2/time.lv2/time.ttl", Sending::onTransportChange, false,
        { { Key::frame, AtomType::Long }, { Key::speed, AtomType::Float }, { Key::bar, AtomType::Long },
          { Key::beat, AtomType::Double }, { Key::barBeat, AtomType::Float }, { Key::beatUnit, AtomType::Int },
          { Key::beatsPerBar, AtomType::Float }, { Key::beatsPerMinute, AtomType::Float } },
        BarBeatCount::beatsOfMetre, BeatCount::songBeatsOfUnit, 0, false };

    // MusE 4.1, src/muse/lv2host.cpp, LV2Synth::lv2audio_SendTransport (the tick from Pos::tick in
    // src/muse/pos.h, LargeIntRoundDown; bar, beat and tick from SigList::tickValues in
    // src/muse/sig.cpp): every cycle while rolling; the tick is the frame rounded down to 384 a
    // quarter note, barBeat the whole beat of the metre plus the ticks into it over 384 (in quarter
    // notes), beat the bar times the metre's beats now plus that. Seen in Debian's 4.1: a locate
    // while rolling sends the target with speed 0, then no position for about 21 cycles, then
    // speed 1 at the same frame.
    inline const HostDialect muse {
        "MusE 4.1", "src/muse/lv2host.cpp, LV2Synth::lv2audio_SendTransport", Sending::everyCycle, false,
        { { Key::frame, AtomType::Long }, { Key::framesPerSecond, AtomType::Float }, { Key::speed, AtomType::Float },
          { Key::beatsPerMinute, AtomType::Float }, { Key::beatsPerBar, AtomType::Float }, { Key::beat, AtomType::Double },
          { Key::bar, AtomType::Long }, { Key::barBeat, AtomType::Float }, { Key::beatUnit, AtomType::Int } },
        BarBeatCount::quarterNoteFractionInBar, BeatCount::barTimesMetrePlusBarBeat, 384, false, Rounding::down, false, 21 };

    // Qtractor 1.1 and later, src/qtractorAudioEngine.cpp, qtractorAudioEngine::updateTimeInfo (at the
    // start of every 64-frame stride the plug-ins run in; the tick is tickFromFrame's lroundf at 960 a
    // quarter note, so a beat turns up to half a tick early; the frame goes through a float) and
    // src/qtractorLv2Plugin.cpp, qtractorLv2Plugin::updateTime (a position when the bar, the beat, the
    // metre or the tempo changed, with 0.9.31's fields). Its run() is given blocks of 64 frames.
    inline const HostDialect qtractor11 {
        "Qtractor 1.1", "src/qtractorAudioEngine.cpp, updateTimeInfo; src/qtractorLv2Plugin.cpp, updateTime", Sending::onBeatChange, false,
        qtractor.fields, BarBeatCount::beatsBeforeBar, BeatCount::wholeInBarFromOne, 960, false, Rounding::nearest, true };

    // Hosts of the extension's words as time.ttl writes them, with their tempo in quarter notes a
    // minute (as every host read here sends it): every block, the position rounded down to a tick
    // grid of 960 or 1,920 a quarter note; only the song's beat, without a bar and barBeat (the
    // extension leaves them out of no position's requirements), on change or every block rounded
    // down to 3,840.
    inline const HostDialect extensionsWordsEveryBlock {
        "the LV2 time extension's words, every block, 960 ticks", "lv2/time.lv2/time.ttl", Sending::everyCycle, false,
        extensionsWords.fields, BarBeatCount::beatsOfMetre, BeatCount::songBeatsOfUnit, 960, false, Rounding::down };

    inline const HostDialect extensionsWordsEveryBlockFine {
        "the LV2 time extension's words, every block, 1,920 ticks", "lv2/time.lv2/time.ttl", Sending::everyCycle, false,
        extensionsWords.fields, BarBeatCount::beatsOfMetre, BeatCount::songBeatsOfUnit, 1920, false, Rounding::down };

    inline const HostDialect extensionsBeatOnly {
        "the LV2 time extension's words, the beat alone, on change", "lv2/time.lv2/time.ttl", Sending::onTransportChange, false,
        { { Key::frame, AtomType::Long }, { Key::speed, AtomType::Float }, { Key::beat, AtomType::Double },
          { Key::beatUnit, AtomType::Int }, { Key::beatsPerBar, AtomType::Float }, { Key::beatsPerMinute, AtomType::Float } },
        BarBeatCount::beatsOfMetre, BeatCount::songBeatsOfUnit, 0, false };

    inline const HostDialect extensionsBeatOnlyEveryBlock {
        "the LV2 time extension's words, the beat alone, every block, 3,840 ticks", "lv2/time.lv2/time.ttl", Sending::everyCycle, false,
        extensionsBeatOnly.fields, BarBeatCount::beatsOfMetre, BeatCount::songBeatsOfUnit, 3840, false, Rounding::down };

    // JUCE 7's own LV2 hosting, juce_audio_processors/format_types/juce_LV2PluginFormat.cpp,
    // LV2PluginInstance::writeTimeInfoToPort (every JUCE-based host with a play head): at frame 0
    // of every block, speed (1 or 0), frame, the bar where the play head counts bars, barBeat the
    // quarter notes since the bar's start (the play head's ppq minus its bar start, as a float)
    // and beat the ppq (a double), whatever the beat unit; the metre and the tempo.
    inline const HostDialect juce7 {
        "JUCE 7's LV2 hosting", "juce_LV2PluginFormat.cpp, LV2PluginInstance::writeTimeInfoToPort", Sending::everyCycle, false,
        { { Key::speed, AtomType::Float }, { Key::frame, AtomType::Long }, { Key::bar, AtomType::Long }, { Key::barBeat, AtomType::Float },
          { Key::beat, AtomType::Double }, { Key::beatUnit, AtomType::Int }, { Key::beatsPerBar, AtomType::Float },
          { Key::beatsPerMinute, AtomType::Float } },
        BarBeatCount::quarterNotesInBar, BeatCount::songQuarterNotes, 0, false };

    // The same from a play head that counts no bars (getBarCount empty): no time:bar.
    inline const HostDialect juce7WithoutBars {
        "JUCE 7's LV2 hosting, no bar count", juce7.source, Sending::everyCycle, false,
        { { Key::speed, AtomType::Float }, { Key::frame, AtomType::Long }, { Key::barBeat, AtomType::Float },
          { Key::beat, AtomType::Double }, { Key::beatUnit, AtomType::Int }, { Key::beatsPerBar, AtomType::Float },
          { Key::beatsPerMinute, AtomType::Float } },
        BarBeatCount::quarterNotesInBar, BeatCount::songQuarterNotes, 0, false };

    /** Every host of the table. */
    inline const std::vector<const HostDialect*> everyHost { &jalv, &ardour, &ardourEveryCycle, &carla, &qtractor, &zrythm, &extensionsWords,
                                                             &muse, &qtractor11, &extensionsWordsEveryBlock, &extensionsWordsEveryBlockFine,
                                                             &extensionsBeatOnly, &extensionsBeatOnlyEveryBlock, &juce7, &juce7WithoutBars, &modHost };

    /** A song: its tempo map, its metres, its transport's speed, and where a tempo marker lies (a
        sample where a host with markers writes a position of its own; the metres' changes are
        markers too). */
    struct Song
    {
        TempoMap tempo;
        MetreMap metres;
        double speed = 1.0;
        std::vector<std::int64_t> tempoMarkers {};
    };

    /** One property as the host wrote it. */
    struct WrittenField
    {
        Field field;
        double value;
    };

    /** One time:Position as the host wrote it, at a frame of the block. */
    struct WrittenPosition
    {
        int eventFrame = 0;
        bool blank = false;
        std::vector<WrittenField> fields;
    };

    /** A host of a dialect playing a song: the positions it writes into each block. */
    class SimulatedHost
    {
    public:
        /** A host whose time:frame lies `hostFrameOffset` frames after the song's sample (a host
            whose frame counts from somewhere else than the song's start). */
        SimulatedHost (const HostDialect& hostDialect, const Song& hostSong, std::int64_t hostFrameOffset = 0)
            : dialect (hostDialect), song (hostSong), frameOffset (hostFrameOffset) {}

        /** The positions of a block of `numSamples` output samples whose first lies at the
            transport sample `transportSample`; a stopped block's transport stands there. */
        std::vector<WrittenPosition> positionsFor (std::int64_t transportSample, int numSamples, bool stopped = false)
        {
            std::vector<WrittenPosition> positions;
            const auto bpm = song.tempo.bpmAt ((double) transportSample);

            // Past the song's first change of metre such a host's map has the new metre from the
            // song's start, for good.
            if (dialect.mapInMetreOfNow && ! rewrittenTo.has_value())
                if (const auto metre = readingAt (transportSample).metre; metre.beatsPerBar != song.metres.changes.front().metre.beatsPerBar
                                                                           || metre.beatUnit != song.metres.changes.front().metre.beatUnit)
                    rewrittenTo = metre;

            const auto here = readingAt (transportSample);

            if (stopped)
            {
                if (! lastStopped)
                    positions.push_back (write (transportSample, 0, 0.0));

                lastStopped = true;
                expectedStart = transportSample;
                lastBpm = bpm;
                lastBeat.reset();
                return positions;
            }

            if (sends (transportSample, bpm, here) || lastStopped)
                positions.push_back (write (transportSample, 0));

            lastStopped = false;

            if (dialect.positionsAtMarkers && song.speed == 1.0)
                for (const auto marker : markers())
                    if (marker > transportSample && marker < transportSample + numSamples)
                        positions.push_back (write (marker, (int) (marker - transportSample)));

            expectedStart = transportSample + (std::int64_t) std::llround (numSamples * song.speed);
            lastBpm = bpm;
            lastBeat = here;
            predictedBeat = here.ardourBeat * here.metre.beatUnit / 4.0 + numSamples * song.speed * bpm / (60.0 * song.tempo.sampleRate);
            return positions;
        }

    private:
        /** What the host reads off its transport at a sample: the position rounded to its grid,
            the bar, the metre and the beats. */
        struct Reading
        {
            double quarterNotes = 0.0, inBar = 0.0, beatInBar = 0.0, wholeBeat = 0.0;
            std::int64_t bar = 0;
            Metre metre {};
            double beatsBeforeBar = 0.0;   // the whole beats before the bar, each in its own metre's unit
            double ardourBeat = 0.0;   // Ardour's beat position: bars of the metre's beats, its beats, quarter-note ticks

            bool sameBeat (const Reading& other) const
            {
                return bar == other.bar && wholeBeat == other.wholeBeat && metre.beatsPerBar == other.metre.beatsPerBar
                    && metre.beatUnit == other.metre.beatUnit;
            }
        };

        Reading readingAt (std::int64_t sample) const
        {
            Reading r;
            r.quarterNotes = song.tempo.quarterNotesAt ((double) sample);
            if (dialect.ticksPerQuarterNote > 0)
            {
                const auto ticks = r.quarterNotes * dialect.ticksPerQuarterNote;
                r.quarterNotes = (dialect.rounding == Rounding::down ? std::floor (ticks + 1.0e-9) : std::round (ticks)) / dialect.ticksPerQuarterNote;
            }

            if (rewrittenTo.has_value())
            {
                r.metre = *rewrittenTo;
                r.bar = (std::int64_t) std::floor (r.quarterNotes / r.metre.quarterNotesPerBar() + 1.0e-9);
                r.inBar = r.quarterNotes - (double) r.bar * r.metre.quarterNotesPerBar();
                r.beatsBeforeBar = (double) r.bar * r.metre.beatsPerBar;
            }
            else
            {
                song.metres.locate (r.quarterNotes, r.bar, r.metre, r.inBar);
                r.beatsBeforeBar = song.metres.beatsBefore (r.bar);
            }

            r.beatInBar = r.inBar / r.metre.quarterNotesPerBeat();
            r.wholeBeat = std::floor (r.beatInBar + 1.0e-9);
            r.ardourBeat = (double) r.bar * r.metre.beatsPerBar + r.wholeBeat + std::max (0.0, r.inBar - r.wholeBeat * r.metre.quarterNotesPerBeat());
            return r;
        }

        bool sends (std::int64_t transportSample, double bpm, const Reading& here) const
        {
            const auto continues = expectedStart.has_value() && *expectedStart == transportSample;
            const auto sameTempo = lastBpm.has_value() && (float) *lastBpm == (float) bpm;

            switch (dialect.when)
            {
                case Sending::everyCycle:        return true;
                case Sending::onTransportChange: return ! continues || ! sameTempo;
                case Sending::onBeatChange:      return ! lastBeat.has_value() || ! sameTempo || ! here.sameBeat (*lastBeat);
                case Sending::ardour:            return ! continues || ! sameTempo
                                                     || std::rint (100.0 * here.ardourBeat) != std::rint (100.0 * predictedBeat);
            }
            return true;
        }

        /** The markers: the tempo markers, and each change of metre at its bar's first sample. */
        std::vector<std::int64_t> markers() const
        {
            auto all = song.tempoMarkers;
            for (std::size_t i = 1; i < song.metres.changes.size(); ++i)
                all.push_back (song.tempo.firstSampleAtOrAfter (song.metres.quarterNotesAtBar (song.metres.changes[i].bar)));
            return all;
        }

        WrittenPosition write (std::int64_t sample, int eventFrame, std::optional<double> speed = std::nullopt) const
        {
            const auto r = readingAt (sample);
            const auto beatLength = r.metre.quarterNotesPerBeat();
            auto bar = r.bar;
            auto barBeat = r.beatInBar;

            switch (dialect.barBeat)
            {
                case BarBeatCount::beatsOfMetre:
                    break;
                case BarBeatCount::quarterNoteFraction:
                    barBeat = r.wholeBeat + std::max (0.0, r.inBar - r.wholeBeat * beatLength);
                    if (barBeat >= r.metre.beatsPerBar)
                    {
                        barBeat -= r.metre.beatsPerBar;
                        ++bar;
                    }
                    break;
                case BarBeatCount::beatsBeforeBar:
                    // The bar times the metre of now: the beats before the bar only while the song
                    // kept one metre.
                    barBeat = (double) r.bar * r.metre.beatsPerBar;
                    break;
                case BarBeatCount::wholeSixteenthsDropped:
                    barBeat = r.wholeBeat + std::fmod (std::max (0.0, r.inBar - r.wholeBeat * beatLength), 0.25) / beatLength;
                    break;
                case BarBeatCount::quarterNoteFractionInBar:
                    barBeat = r.wholeBeat + std::max (0.0, r.inBar - r.wholeBeat * beatLength);
                    break;
                case BarBeatCount::quarterNotesInBar:
                    barBeat = r.inBar;
                    break;
            }

            auto beat = 0.0;
            switch (dialect.beat)
            {
                case BeatCount::none:               break;
                case BeatCount::wholeInBarFromZero: beat = r.wholeBeat; break;
                case BeatCount::wholeInBarFromOne:
                {
                    // Qtractor's count: 1 + the whole beats since the song's start (each in its own
                    // metre's unit) - the bar times the metre of now, 2^32 where that is negative,
                    // and barBeat far below 0 where it is not positive (as Debian's 0.9.31 sent).
                    const auto count = 1.0 + r.beatsBeforeBar + r.wholeBeat - (double) r.bar * r.metre.beatsPerBar;
                    beat = count < 0.0 ? 4294967296.0 : count;
                    if (count <= 0.0)
                        barBeat = (double) (float) (barBeat + count - 4294967296.0);
                    break;
                }
                case BeatCount::songBeatsOfUnit:    beat = r.beatsBeforeBar + r.beatInBar; break;
                case BeatCount::barTimesMetrePlusBarBeat: beat = (double) bar * r.metre.beatsPerBar + barBeat; break;
                case BeatCount::songQuarterNotes:   beat = r.quarterNotes; break;
            }

            WrittenPosition position;
            position.eventFrame = eventFrame;
            position.blank = dialect.blank;
            for (const auto& field : dialect.fields)
            {
                auto value = 0.0;
                switch (field.key)
                {
                    case Key::frame:           value = dialect.frameThroughFloat ? (double) (float) (sample + frameOffset) : (double) (sample + frameOffset); break;
                    case Key::framesPerSecond: value = song.tempo.sampleRate; break;
                    case Key::speed:           value = speed.value_or (song.speed); break;
                    case Key::bar:             value = (double) bar; break;
                    case Key::beat:            value = beat; break;
                    case Key::barBeat:         value = barBeat; break;
                    case Key::beatUnit:        value = r.metre.beatUnit; break;
                    case Key::beatsPerBar:     value = r.metre.beatsPerBar; break;
                    case Key::beatsPerMinute:  value = song.tempo.bpmAt ((double) sample); break;
                    case Key::ticksPerBeat:    value = 1920.0; break;
                    case Key::ardourScale:     value = speed.value_or (song.speed); break;
                }
                position.fields.push_back ({ field, value });
            }
            return position;
        }

        const HostDialect& dialect;
        const Song& song;
        std::int64_t frameOffset = 0;
        bool lastStopped = false;
        std::optional<std::int64_t> expectedStart;
        std::optional<double> lastBpm;
        std::optional<Reading> lastBeat;
        double predictedBeat = 0.0;
        std::optional<Metre> rewrittenTo;   // the one metre of a map rewritten in the metre of now
    };
}
