// The reading of LV2 hosts' time driven as JUCE's LV2 wrapper drives it, with what each host
// sends (HostDialects.h: the fields, their atom types, when, the frame, what time:beat and
// time:barBeat count, from each host's source): every part of every block must see the song's
// position in quarter notes, and its bar's start, where the transport is at the part's start.

#include "core/lv2/HostSongs.h"
#include "core/lv2/QtractorRecorded.h"
#include "core/lv2/QtractorRecordedMetres.h"

#include "core/lv2/BlockParts.h"
#include "core/lv2/HostTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

namespace orbo::test::lv2::hostDialectsTest
{


    orbo::lv2::PositionKey shapeKeyOf (Key key)
    {
        using K = orbo::lv2::PositionKey;
        switch (key)
        {
            case Key::frame:           return K::frame;
            case Key::framesPerSecond: return K::framesPerSecond;
            case Key::speed:           return K::speed;
            case Key::bar:             return K::bar;
            case Key::beat:            return K::beat;
            case Key::barBeat:         return K::barBeat;
            case Key::beatUnit:        return K::beatUnit;
            case Key::beatsPerBar:     return K::beatsPerBar;
            case Key::beatsPerMinute:  return K::beatsPerMinute;
            case Key::ticksPerBeat:    return K::ticksPerBeat;
            case Key::ardourScale:     return K::ardourScale;
        }
        return K::other;
    }

    orbo::lv2::PositionAtom shapeAtomOf (AtomType type)
    {
        using A = orbo::lv2::PositionAtom;
        switch (type)
        {
            case AtomType::Int:    return A::Int;
            case AtomType::Long:   return A::Long;
            case AtomType::Float:  return A::Float;
            case AtomType::Double: return A::Double;
        }
        return A::other;
    }

    /** A position's fields and shape as the wrapper reads the atoms: the metre's beats and the tempo
        through a float, as JUCE's wrapper reads them. */
    orbo::lv2::TimePosition fieldsOf (const WrittenPosition& written)
    {
        orbo::lv2::TimePosition position;
        position.shape.blank = written.blank;
        for (const auto& [field, writtenValue] : written.fields)
        {
            position.shape.add (shapeKeyOf (field.key), shapeAtomOf (field.type));

            auto value = writtenValue;
            if (field.type == AtomType::Float)
                value = (double) (float) value;

            switch (field.key)
            {
                case Key::frame:          position.frame = (std::int64_t) value; break;
                case Key::speed:          position.speed = value; break;
                case Key::bar:            position.bar = (std::int64_t) value; break;
                case Key::beat:           position.beat = value; break;
                case Key::barBeat:        position.barBeat = value; break;
                case Key::beatUnit:       position.beatUnit = (std::int32_t) value; break;
                case Key::beatsPerBar:    position.beatsPerBar = (double) (float) value; break;
                case Key::beatsPerMinute: position.beatsPerMinute = (double) (float) value; break;
                case Key::framesPerSecond:
                case Key::ticksPerBeat:
                case Key::ardourScale:    break;
            }
        }
        return position;
    }


    /** What a row's parts must read. */
    enum class Expect
    {
        songsQuarterNotes,   // the song's position in quarter notes, and the start of its bar
        songsQuarterNotesInHostsBars, // the song's position in quarter notes, in bars the host's rewritten map tells
        hostsBars            // the host's bar lines and beats: the position within the host's bar, moving on as
                             // the song does (where the host's bars cannot tell the song's quarter notes)
    };

    /** One row: a host plays a song; each part's position must lie within `tolerance` quarter
        notes of the song's (beyond the host's own rounding). Within `settles` quarter notes after
        the instance's first block, an activation, a locate or a tempo marker, the host's tick
        more. */
    struct Row
    {
        const HostDialect& host;
        Playing playing;
        double tolerance = 1.0e-5;
        bool withinHostsRounding = true;   // false: the frames between the host's readings tell the exact position
        Expect expect = Expect::songsQuarterNotes;
        double settles = 0.0;
    };

    /** `n` samples in quarter notes at `bpm`. */
    double samples (double n, double bpm) { return n / dialectsRate * bpm / 60.0; }

    std::vector<Row> rows()
    {
        using namespace songs;

        // Ardour's frame at varispeed is a whole sample, where its transport lies between two.
        const auto halfASample = 0.5 / dialectsRate * 120.0 / 60.0 + 1.0e-5;

        std::vector<Row> all {
            // jalv sends nothing at a change of metre, and a first position past changes it never
            // showed cannot place its bar: its songs keep one metre.
            { jalv, fourFour() }, { jalv, sixEight() }, { jalv, sevenEight() }, { jalv, twoTwo() },
            { jalv, locateBackInSixEight() }, { jalv, tempoStepAtABlock() },
            { jalv, locateInsideABeat ("6/8 at 125 BPM, blocks of 1024, a locate inside a beat", metre (6, 8)) },

            { ardour, fourFour() }, { ardour, sixEight() }, { ardour, sevenEight() }, { ardour, twoTwo() }, { ardour, changes() },
            { ardour, locateBackAcrossMetres() }, { ardour, tempoMarker() },
            { ardour, locateInsideABeat ("6/8 at 125 BPM, blocks of 1024, a locate inside a beat", metre (6, 8)) },
            { ardour, locateInsideABeat ("2/2 at 125 BPM, blocks of 1024, a locate inside a beat", metre (2, 2)) },
            { ardour, locateBackAcrossATempoChange() },
            { ardour, varispeed (0.5), halfASample }, { ardour, varispeed (2.0), halfASample },
            { ardourEveryCycle, sixEight() }, { ardourEveryCycle, twoTwo() }, { ardourEveryCycle, locateBackAcrossMetres() },

            { carla, fourFour() }, { carla, sixEight() }, { carla, sevenEight() }, { carla, threeEightInOnes() }, { carla, changes() },
            { carla, locateBackAcrossMetres() }, { carla, tempoMarker() }, { carla, locateBackAcrossATempoChange() },
            { modHost, fourFour() }, { modHost, sixEight() }, { modHost, changes() },

            { qtractor, fourFour() }, { qtractor, sixEight() }, { qtractor, sevenEight() }, { qtractor, threeEightInOnes() },
            { qtractor, changes() }, { qtractor, locateBackAcrossMetres() }, { qtractor, tempoStepAtABlock() },
            // Qtractor's map, at times, rewritten in the metre of now after a change of metre.
            { qtractorRewritten, changes(), 1.0e-5, true, Expect::songsQuarterNotesInHostsBars },
            { qtractorRewritten, intoFiveFour(), 1.0e-5, true, Expect::songsQuarterNotesInHostsBars },
            { qtractorRewritten, locateBackAcrossMetres(), 1.0e-5, true, Expect::songsQuarterNotesInHostsBars },
            // A part moves at the tempo at its start; through a ramp the next position corrects the drift.
            { qtractor, ramp(), 4.0 / dialectsRate * 170.0 / 60.0 },

            // Zrythm's barBeat is right in a beat's first sixteenth: at the start and at a bar.
            { zrythm, fourFour() }, { zrythm, sixEight() }, { zrythm, locateBackInSixEight() },

            // A running beat of beatUnit is the song's quarter notes where the beat is a quarter.
            { extensionsWords, fourFour() }, { extensionsWords, tempoStepAtABlock() },

            // MusE's positions lie up to a tick behind its frame; at one tempo the frame tells
            // where. Its time:beat counts the bars in the metre of now, its barBeat is Ardour's.
            { muse, fourFour(), 1.0e-5, false }, { muse, at ("4/4 at 120 BPM, blocks of 256", 120.0, metre (4, 4), 256), 1.0e-5, false },
            { muse, at ("4/4 at 170 BPM, blocks of 256", 170.0, metre (4, 4), 256), 1.0e-5, false },
            { muse, at ("7/8 at 120 BPM, blocks of 1024", 120.0, metre (7, 8), 1024), 1.0e-5, false },
            { muse, at ("6/8 at 120 BPM, blocks of 256", 120.0, metre (6, 8), 256), 1.0e-5, false },
            { muse, twoTwo(), 1.0e-5, false }, { muse, threeEight(), 1.0e-5, false }, { muse, museChanges(), 1.0e-5, false },
            { muse, locatesOntoBars ("7/8, blocks of 1024, locates onto bars 1, 2, 1, 0 and 3", metre (7, 8), 1024), 1.0e-5, false },

            // Qtractor 1.1 rounds its ticks to the nearest: a beat may turn half a tick early.
            { qtractor11, strides ("4/4 at 140 BPM, strides of 64", 140.0, 64, 60.0), 1.0e-5, false },
            { qtractor11, strides ("4/4 at 97 BPM, strides of 64", 97.0, 64, 60.0), 1.0e-5, false },
            { qtractor11, strides ("4/4 at 150 BPM, a JACK period of 1000 in strides", 150.0, 1000, 60.0), 1.0e-5, false },

            // time:beat counts beats of beatUnit: eighths in x/8, halves in 2/2.
            { extensionsWords, sixEight() }, { extensionsWords, sevenEight() }, { extensionsWords, twoTwo() },
            { extensionsWords, threeEight() }, { extensionsBeatOnly, changes() },
            { extensionsWords, locatesOntoBars ("4/4, blocks of 512, locates onto bars 1, 2, 1, 0 and 3", metre (4, 4), 512) },
            { extensionsWords, locatesOntoBars ("6/8, blocks of 512, locates onto bars 1, 2, 1, 0 and 3", metre (6, 8), 512) },
            { extensionsWords, locatesOntoBars ("2/2, blocks of 512, locates onto bars 1, 2, 1, 0 and 3", metre (2, 2), 512) },
            // Hosts that round down to a grid finer than MusE's show it within a few blocks (their
            // readings behind the frame from the song's start, never ahead).
            { extensionsWordsEveryBlock, fourFour(), 1.0e-5, false }, { extensionsWordsEveryBlock, sixEight(), 1.0e-5, false },
            { extensionsWordsEveryBlock, sevenEight(), 1.0e-5, false, Expect::songsQuarterNotes, 0.05 },
            { extensionsWordsEveryBlock, twoTwo(), 1.0e-5, false },
            { extensionsWordsEveryBlock, threeEight(), 1.0e-5, false }, { extensionsWordsEveryBlock, museChanges(), 1.0e-5, false },
            { extensionsWordsEveryBlockFine, changes(), 1.0e-5, false },
            { extensionsWordsEveryBlockFine, locatesOntoBars ("7/8, blocks of 333, locates onto bars 1, 2, 1, 0 and 3", metre (7, 8), 333), 1.0e-5, false },
            { extensionsBeatOnly, sixEight() }, { extensionsBeatOnly, sevenEight() }, { extensionsBeatOnly, twoTwo() },
            { extensionsBeatOnly, threeEight() },
            { extensionsBeatOnly, locatesOntoBars ("7/8, blocks of 512, locates onto bars 1, 2, 1, 0 and 3", metre (7, 8), 512) },
            { extensionsBeatOnlyEveryBlock, sevenEight(), 1.0e-5, false }, { extensionsBeatOnlyEveryBlock, museChanges(), 1.0e-5, false },
            { extensionsBeatOnlyEveryBlock, changes(), 1.0e-5, false },

            // A long history of changes of metre, all seen, and a locate back through them.
            { ardourEveryCycle, manyMetresLocatedBack() }, { extensionsWordsEveryBlock, manyMetresLocatedBack(), 1.0e-5, false },

            // First positions past changes of metre the reading never saw: the host's bars tell no
            // song position, so the transport plays in them.
            { ardourEveryCycle, manyMetresFromBar ("66 changes of metre at 125 BPM, blocks of 512, from bar 2", 2), 1.0e-5, true, Expect::hostsBars },
            { ardourEveryCycle, manyMetresFromBar ("66 changes of metre at 125 BPM, blocks of 512, from bar 41", 41), 1.0e-5, true, Expect::hostsBars },
            { muse, manyMetresFromBar ("66 changes of metre at 125 BPM, blocks of 512, from bar 41", 41), samples (2.0, 125.0), false,
              Expect::hostsBars, 1.0 },

            // JUCE's hosting: time:beat and barBeat in quarter notes whatever the metre.
            { juce7, fourFour() }, { juce7, sixEight() }, { juce7, sevenEight() }, { juce7, twoTwo() }, { juce7, threeEightInOnes() },
            { juce7, at ("3/4 at 133 BPM, blocks of 480", 133.0, metre (3, 4), 480) }, { juce7, at ("5/8 at 110 BPM, blocks of 256", 110.0, metre (5, 8), 256) },
            { juce7, at ("12/8 at 90 BPM, blocks of 1024", 90.0, metre (12, 8), 1024) }, { juce7, changes() }, { juce7, ramp() },
            { juce7, tempoStepAtABlock() }, { juce7, tempoMarker() }, { juce7, locateBackAcrossMetres() },
            { juce7WithoutBars, sixEight() }, { juce7WithoutBars, sevenEight() }, { juce7WithoutBars, twoTwo() },
            { juce7WithoutBars, at ("12/8 at 90 BPM, blocks of 1024", 90.0, metre (12, 8), 1024) }, { juce7WithoutBars, changes() },
            { juce7WithoutBars, ramp() }, { juce7WithoutBars, locateBackAcrossMetres() },

            // MusE through tempo steps: its ticks resolved again within a quarter note of each step.
            { muse, tempoSteps ("120, 150, 100, 160 BPM on bar lines, blocks of 1024", 1024), samples (2.0, 160.0), false, Expect::songsQuarterNotes, 1.0 },
            { muse, tempoSteps ("120, 150, 100, 160 BPM on bar lines, blocks of 512", 512), samples (2.0, 160.0), false, Expect::songsQuarterNotes, 1.0 },
            { muse, tempoSteps ("120, 150, 100, 160 BPM on bar lines, blocks of 256", 256), samples (2.0, 160.0), false, Expect::songsQuarterNotes, 1.0 },
            { ardour, tempoSteps ("120, 150, 100, 160 BPM on bar lines, blocks of 1024", 1024), samples (2.0, 160.0), false, Expect::songsQuarterNotes, 1.0 },
            { ardourEveryCycle, tempoSteps ("120, 150, 100, 160 BPM on bar lines, blocks of 512", 512), samples (2.0, 160.0), false, Expect::songsQuarterNotes, 1.0 },
            { extensionsWordsEveryBlock, tempoSteps ("120, 150, 100, 160 BPM on bar lines, blocks of 512", 512), samples (2.0, 160.0), false, Expect::songsQuarterNotes, 1.0 },
            // Ardour after a step of its tempo sends its position rarely (at 97.5 BPM in x/4 about
            // once a beat): no part lies further from the song's position than its rounding lets a
            // position lie.
            { ardour, stepsDownTo97 ("120, 133.33, 97.5 BPM on bar lines in 3/4, blocks of 256", 256) },
            { ardour, stepsDownTo97 ("120, 133.33, 97.5 BPM on bar lines in 3/4, blocks of 1024", 1024) },
            { ardourEveryCycle, stepsDownTo97 ("120, 133.33, 97.5 BPM on bar lines in 3/4, blocks of 256", 256) },

            // Qtractor through the same steps, each inside a period: its beats come up to a period
            // late, a new tempo with them; the beats' turns place the transport again.
            { qtractor, tempoSteps ("120, 150, 100, 160 BPM on bar lines, a first period of 300, then 1024", 1024, 300), samples (2.0, 160.0), true, Expect::songsQuarterNotes, 2.0 },

            // Locates while rolling (MusE's through a cycle stopped at the target).
            { muse, locatesWhileRolling ("4/4, blocks of 1024, locates onto quarters and between them", metre (4, 4), 1024), samples (2.0, 125.0), false, Expect::songsQuarterNotes, 1.0 },
            { muse, locatesWhileRolling ("7/8, blocks of 512, locates onto quarters and between them", metre (7, 8), 512), samples (2.0, 125.0), false, Expect::songsQuarterNotes, 1.0 },
            { ardourEveryCycle, locatesWhileRolling ("4/4, blocks of 1024, locates onto quarters and between them", metre (4, 4), 1024) },
            { carla, locatesWhileRolling ("6/8, blocks of 512, locates onto quarters and between them", metre (6, 8), 512) },
            { qtractorLocating, locatesWhileRolling ("4/4, blocks of 1024, locates onto quarters and between them", metre (4, 4), 1024) },
            { juce7, locatesWhileRolling ("6/8, blocks of 512, locates onto quarters and between them", metre (6, 8), 512) },

            // Ardour's export from the bar where the metre changed, its instance new while the
            // transport stood there: the pre-roll shows the bar before in the old metre.
            { ardourEveryCycle, exportFromAChangeOfMetre() }, { ardour, exportFromAChangeOfMetre() },
        };

        // JUCE's hosting tells its song position in quarter notes from its first position on: met
        // inside a ramp, past a change of metre it never saw, or inside a bar of eighths.
        for (const auto* host : { &juce7, &juce7WithoutBars })
        {
            auto songs = newInstancesInsideRamps();
            for (auto& playing : newInsideBarsOfEighths())
                songs.push_back (std::move (playing));
            for (const auto& [after, newName, locatedName] : { std::make_tuple (Metre { 3, 4 }, "4/4, 3/4 from bar 4: a new instance at quarter 20", "4/4, 3/4 from bar 4: located from bar 1 to quarter 20"),
                                                               std::make_tuple (Metre { 5, 4 }, "4/4, 5/4 from bar 4: a new instance at quarter 20", "4/4, 5/4 from bar 4: located from bar 1 to quarter 20"),
                                                               std::make_tuple (Metre { 7, 8 }, "4/4, 7/8 from bar 4: a new instance at quarter 20", "4/4, 7/8 from bar 4: located from bar 1 to quarter 20"),
                                                               std::make_tuple (Metre { 2, 2 }, "4/4, 2/2 from bar 4: a new instance at quarter 20", "4/4, 2/2 from bar 4: located from bar 1 to quarter 20") })
                for (auto& playing : pastAnUnseenChangeOfMetre (newName, locatedName, after))
                    songs.push_back (std::move (playing));

            for (auto& playing : songs)
                all.push_back ({ *host, std::move (playing) });
        }

        return all;
    }

    /** Every host, each of its ways of meeting a song it did not see from its start: a first
        position after a tempo change, a frame that does not count from the song's start, and a
        plug-in activated anew. Rounding hosts are resolved again within a quarter note. */
    std::vector<Row> everyHostsRows()
    {
        using namespace songs;
        std::vector<Row> rows;

        for (const auto* host : everyHost)
        {
            // Qtractor 1.1 runs its plug-ins in strides of 64 frames.
            const auto sizes = [host] { return host == &qtractor11 ? stridesOf (1024) : every (512); };
            const auto tolerance = samples (2.0, 150.0);

            // A host that sends one rounded position on change tells no more than it; nor does a
            // host that rounds down to a grid finer than MusE's show it where its frame does not
            // count the song from its start (its readings are taken as rounded to the nearest).
            const auto finerDown = host->ticksPerQuarterNote > 384 && host->rounding == Rounding::down;
            const auto onChangeWithTicks = host->ticksPerQuarterNote > 0 && (host->when != Sending::everyCycle || finerDown);
            const auto add = [&] (Playing playing)
            {
                rows.push_back ({ *host, std::move (playing), tolerance, onChangeWithTicks, Expect::songsQuarterNotes, 1.0 });
            };

            for (auto& playing : newInstancesAfterATempoChange (sizes()))
                add (std::move (playing));

            for (auto& playing : framesOffset (sizes()))
                add (std::move (playing));

            add (activatedAfterATempoChange (sizes()));
        }

        return rows;
    }

    /** What one part of a block saw: where the transport was at its start, the reading, whether
        the host's transport stood still, and how many quarter notes lie since the instance's
        first block, its activation, a locate or a tempo marker. */
    struct PartSeen
    {
        double transportSample;
        juce::Optional<juce::AudioPlayHead::PositionInfo> position;
        bool stopped;
        double sinceChange;
        bool continues;     // the transport moved on from the last part
        bool unannounced;   // the host's transport moved otherwise than it played since its last position
    };


    /** The host's blocks through the reading, as the wrapper's run() drives it: the block's parts
        planned from the positions' frames, each part started, then its positions read. A new
        instance hears the blocks from `startsAt` on; an activation forgets the transport, and the
        host writes to the activated plug-in as to a new one. */
    std::vector<PartSeen> play (const HostDialect& dialect, const Playing& playing)
    {
        auto host = std::make_unique<SimulatedHost> (dialect, playing.song, playing.frameOffset);
        orbo::lv2::HostTransport transport (dialectsRate);
        orbo::lv2::BlockParts parts;
        std::vector<PartSeen> seen;

        const auto blocks = blocksOf (dialect, playing);
        auto largest = 1;
        for (const auto& block : blocks)
            largest = std::max (largest, block.numSamples);
        parts.prepare ((std::uint32_t) largest);

        std::int64_t played = 0;
        std::size_t nextActivation = 0;
        std::optional<double> changedAt;
        std::optional<std::int64_t> expected;
        auto unannounced = false;

        for (const auto& block : blocks)
        {
            const auto output = played;
            played += block.stopped ? 0 : block.numSamples;

            if (output < playing.startsAt)
                continue;

            const auto here = playing.song.tempo.quarterNotesAt ((double) block.transportSample);
            const auto continues = expected.has_value() && *expected == block.transportSample;

            if (nextActivation < playing.activatedAt.size() && output >= playing.activatedAt[nextActivation])
            {
                ++nextActivation;
                transport.reset();
                host = std::make_unique<SimulatedHost> (dialect, playing.song, playing.frameOffset);
                changedAt = here;
            }

            if (! continues)
                changedAt = here;

            for (const auto marker : playing.song.tempoMarkers)
                if (marker > block.transportSample - block.numSamples && marker <= block.transportSample)
                    changedAt = playing.song.tempo.quarterNotesAt ((double) marker);

            const auto positions = host->positionsFor (block.transportSample, block.numSamples, block.stopped);

            // A transport moved without a position (Qtractor's cycle on after a locate) tells
            // nothing until the host's next position.
            if (! positions.empty())
                unannounced = false;
            else if (! continues)
                unannounced = true;
            expected = block.transportSample + (block.stopped ? 0 : (std::int64_t) std::llround (block.numSamples * playing.song.speed));

            parts.start ((std::uint32_t) block.numSamples);
            for (const auto& position : positions)
                parts.addPosition (position.eventFrame);

            for (std::size_t index = 0; index < parts.size(); ++index)
            {
                transport.startPart (parts[index].length());
                for (const auto& position : positions)
                    if (parts.readsPosition (index, position.eventFrame))
                        transport.read (fieldsOf (position));

                const auto sample = (double) block.transportSample + (block.stopped ? 0.0 : parts[index].start * playing.song.speed);
                seen.push_back ({ sample, transport.getPosition(), block.stopped,
                                  playing.song.tempo.quarterNotesAt (sample) - changedAt.value_or (0.0), continues || index > 0, unannounced });
            }
        }
        return seen;
    }
} // namespace orbo::test::lv2::hostDialectsTest

// Every host of the table, each song it plays: every part of every block reads the song's
// position in quarter notes within the host's own rounding, and the start of the bar it lies in
// (where the host tells bars), while the transport rolls; where the host's bars cannot tell the
// song's quarter notes, the position within the host's bar, moving on as the song does.
TEST (HostDialects, EveryPartReadsTheSongsPositionAndItsBar)
{
    using namespace orbo::test::lv2::hostDialectsTest;

    auto all = rows();
    for (auto& row : everyHostsRows())
        all.push_back (std::move (row));

    for (const auto& row : all)
    {
        const auto rounding = row.host.ticksPerQuarterNote > 0 && row.withinHostsRounding ? 0.5 / row.host.ticksPerQuarterNote : 0.0;
        const auto tick = row.host.ticksPerQuarterNote > 0 ? 1.0 / row.host.ticksPerQuarterNote : 0.0;
        const auto tellsBars = std::any_of (row.host.fields.begin(), row.host.fields.end(),
                                            [] (const orbo::test::lv2::Field& field) { return field.key == orbo::test::lv2::Key::bar; });
        SCOPED_TRACE (std::string (row.host.host) + " (" + row.host.source + "), " + row.playing.name);

        const auto seen = play (row.host, row.playing);
        ASSERT_GT (seen.size(), 100u);
        auto worst = 0.0;
        std::string firstFault;
        std::size_t faults = 0;
        auto hasLast = false;
        auto lastPpq = 0.0, lastDue = 0.0;   // the last rolling part's reading and due position

        for (const auto& part : seen)
        {
            if (part.stopped || part.unannounced)
            {
                hasLast = false;
                continue;
            }

            const auto due = row.playing.song.tempo.quarterNotesAt (part.transportSample);
            const auto tolerance = row.tolerance + rounding + (part.sinceChange < row.settles ? tick : 0.0);
            std::ostringstream fault;

            if (! part.position.hasValue() || ! part.position->getPpqPosition().hasValue() || ! part.position->getIsPlaying())
            {
                fault << "no rolling position";
            }
            else if (row.expect == Expect::hostsBars)
            {
                const auto ppq = *part.position->getPpqPosition();
                const auto barStart = part.position->getPpqPositionOfLastBarStart();
                std::int64_t bar = 0;
                orbo::test::Metre barMetre {};
                auto inBar = 0.0;
                row.playing.song.metres.locate (due, bar, barMetre, inBar);

                if (! barStart.hasValue())
                    fault << "no bar start";
                else if (std::abs (ppq - *barStart - inBar) > tolerance)
                    fault << "quarter " << ppq - *barStart << " of its bar where " << inBar << " is due";
                else if (hasLast && part.continues && std::abs ((ppq - lastPpq) - (due - lastDue)) > 2.0 * tolerance)
                    fault << "moved " << ppq - lastPpq << " where the song moved " << due - lastDue;

                worst = std::max (worst, std::abs (ppq - *barStart - inBar));
                hasLast = true;
                lastPpq = ppq;
                lastDue = due;
            }
            else
            {
                const auto ppq = *part.position->getPpqPosition();

                if (part.sinceChange >= row.settles)
                    worst = std::max (worst, std::abs (ppq - due));

                std::int64_t bar = 0;
                orbo::test::Metre barMetre {};
                auto inBar = 0.0;
                row.playing.song.metres.locate (ppq, bar, barMetre, inBar);
                const auto barStart = part.position->getPpqPositionOfLastBarStart();

                if (std::abs (ppq - due) > tolerance)
                    fault << "quarter " << ppq << " where " << due << " is due";
                else if (tellsBars && ! barStart.hasValue())
                    fault << "no bar start";
                else if (row.expect == Expect::songsQuarterNotes && barStart.hasValue() && std::abs (*barStart - (ppq - inBar)) > 1.0e-6)
                    fault << "bar start " << *barStart << " where " << ppq - inBar << " is due";
            }

            if (! fault.str().empty() && faults++ == 0)
                firstFault = "at transport sample " + std::to_string (part.transportSample) + ": " + fault.str();
        }

        EXPECT_EQ (firstFault, "") << faults << " of " << seen.size() << " parts";
        EXPECT_LE (worst, row.tolerance + rounding);
    }
}

namespace orbo::test::lv2::hostDialectsTest
{
    /** What Debian 12's Qtractor 0.9.31 sent in a song rolled from its start at one tempo, each
        position at the start of its period, and where those periods start in the plug-in's
        stream of frames (periods of 1,024). */
    struct QtractorRecording
    {
        const char* song;
        const std::vector<RecordedPosition>& positions;
        std::vector<std::int64_t> cycleStarts;
    };


    /** Replays a recording period by period: where the transport rolls, the reading at each
        period's start against the song's position at its frame (the last position's frame moved
        on by the periods since). The first fault, and how many periods were checked. */
    std::pair<std::string, std::size_t> replayQtractor (const QtractorRecording& recording)
    {
        const orbo::test::TempoMap tempo (dialectsRate, { { 0.0, 120.0 } });
        orbo::lv2::HostTransport transport (dialectsRate);
        std::size_t next = 0, checked = 0;
        std::string firstFault;
        std::optional<std::pair<std::int64_t, std::int64_t>> last;   // the last rolling position's cycle start and frame

        for (std::int64_t cycle = recording.cycleStarts.front(); next < recording.positions.size(); cycle += 1024)
        {
            transport.startPart (1024);

            if (recording.cycleStarts[next] == cycle)
            {
                const auto& recorded = recording.positions[next++];
                orbo::lv2::TimePosition position;
                position.frame = recorded.frame;
                position.speed = recorded.speed;
                position.bar = recorded.bar;
                position.beat = recorded.beat;
                position.barBeat = (double) (float) recorded.barBeat;
                position.beatUnit = recorded.beatUnit;
                position.beatsPerBar = recorded.beatsPerBar;
                position.beatsPerMinute = 120.0;
                transport.read (position);
                last.reset();
                if (recorded.speed != 0.0)
                    last = std::make_pair (cycle, recorded.frame);
            }

            const auto& read = transport.getPosition();
            if (! last.has_value() || ! read.hasValue() || ! read->getIsPlaying())
                continue;

            ++checked;
            const auto frame = last->second + (cycle - last->first);
            const auto due = tempo.quarterNotesAt ((double) frame);
            const auto ppq = read->getPpqPosition().orFallback (-1.0);
            if (std::abs (ppq - due) > 1.0e-6 && firstFault.empty())
                firstFault = "at frame " + std::to_string (frame) + ": quarter " + std::to_string (ppq) + " where " + std::to_string (due) + " is due";
        }

        return { firstFault, checked };
    }
}

// Qtractor 0.9.31 through changes of metre at 120 BPM, replayed as it was recorded (4/4 for 4 bars,
// 7/8 for 4, then 3/4; 4/4 for 2 bars then 7/8; then 5/4, in both shapes Qtractor sends; 4/4, 7/8
// and 3/4). After a change its whole beats are numbered as though every bar had the metre of now
// (in 7/8 after two bars of 4/4, the seventh eighth comes as beat 1, the first five as 2^32), and
// in some runs its bars too (in 5/4, quarter 8 as bar 1, beat 4); the metres it sends place them,
// and the positions of no beat are left out and the transport carried on by the frames at the
// tempo: every period reads the song's position, as where the positions are sound.
TEST (HostDialects, QtractorsBeatsAfterAChangeOfMetreAreReadInTheirBar)
{
    using namespace orbo::test::lv2;
    using namespace orbo::test::lv2::hostDialectsTest;

    const std::vector<QtractorRecording> recordings {
        { "4/4 for 4 bars, 7/8 for 4, then 3/4", qtractorAcrossChangesOfMetre, cyclesAfterAStoppedOne (qtractorAcrossChangesOfMetre) },
        { "4/4 for 2 bars, then 7/8", qtractorFourFourThenSevenEight, qtractorFourFourThenSevenEightCycleStarts },
        { "4/4 for 2 bars, then 5/4", qtractorFourFourThenFiveFour, qtractorFourFourThenFiveFourCycleStarts },
        { "4/4 for 2 bars, 7/8 for 2, then 3/4", qtractorFourFourSevenEightThreeFour, qtractorFourFourSevenEightThreeFourCycleStarts },
        { "4/4 for 2 bars, then 5/4, the bars renumbered in 5/4", qtractorIntoFiveFourBarsRenumbered, qtractorIntoFiveFourBarsRenumberedCycleStarts },
    };

    for (const auto& recording : recordings)
    {
        SCOPED_TRACE (recording.song);
        const auto [fault, checked] = replayQtractor (recording);
        EXPECT_GT (checked, 700u);
        EXPECT_EQ (fault, "");
    }
}
