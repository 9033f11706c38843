// The reading of LV2 hosts' time driven as JUCE's LV2 wrapper drives it, with what each host
// sends (HostDialects.h: the fields, their atom types, when, the frame, what time:beat and
// time:barBeat count, from each host's source): every part of every block must see the song's
// position in quarter notes, and its bar's start, where the transport is at the part's start.

#include "core/lv2/HostDialects.h"

#include "core/lv2/BlockParts.h"
#include "core/lv2/HostTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace orbo::test::lv2::hostDialectsTest
{

    constexpr double dialectsRate = 48000.0;

    /** A position's fields as the wrapper reads the atoms: the metre's beats and the tempo
        through a float, as JUCE's wrapper reads them. */
    orbo::lv2::TimePosition fieldsOf (const WrittenPosition& written)
    {
        orbo::lv2::TimePosition position;
        for (const auto& [field, writtenValue] : written.fields)
        {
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
                case Key::ticksPerBeat:   break;
            }
        }
        return position;
    }

    struct Block
    {
        std::int64_t transportSample;
        int numSamples;
    };

    /** The transport moved to the sample `to` at the first block at or after the output sample `at`. */
    struct Locate
    {
        std::int64_t at, to;
    };

    /** A song played for `seconds` in blocks of `sizes()` samples, the transport moved to the
        sample `locateTo` at the first block at or after the output sample `locateAt`, and by each
        of `moreLocates`. */
    struct Playing
    {
        const char* name;
        Song song;
        std::function<int()> sizes;
        double seconds;
        std::int64_t locateAt = -1, locateTo = 0;
        std::vector<Locate> moreLocates {};

        std::vector<Block> blocks() const
        {
            std::vector<Block> result;
            auto transport = 0.0;
            auto located = false;
            std::size_t nextLocate = 0;
            for (std::int64_t played = 0; played < (std::int64_t) (seconds * dialectsRate);)
            {
                if (! located && locateAt >= 0 && played >= locateAt)
                {
                    transport = (double) locateTo;
                    located = true;
                }
                if (nextLocate < moreLocates.size() && played >= moreLocates[nextLocate].at)
                    transport = (double) moreLocates[nextLocate++].to;
                const auto n = sizes();
                result.push_back ({ (std::int64_t) std::llround (transport), n });
                transport += n * song.speed;
                played += n;
            }
            return result;
        }
    };

    std::function<int()> every (int n) { return [n] { return n; }; }

    /** A JACK period of `period` frames run in strides of 64 (Qtractor 1.1's), the last one shorter. */
    std::function<int()> stridesOf (int period)
    {
        auto done = std::make_shared<int> (0);
        return [done, period]
        {
            const auto n = std::min (64, period - *done);
            *done = (*done + n) % period;
            return n;
        };
    }

    std::function<int()> randomUpTo (int largest)
    {
        auto source = std::make_shared<std::mt19937> (29);
        return [source, largest] { return std::uniform_int_distribution<int> (1, largest) (*source); };
    }

    TempoMap constant (double bpm) { return TempoMap (dialectsRate, { { 0.0, bpm } }); }
    MetreMap metre (int beatsPerBar, int beatUnit) { return { { { 0, { beatsPerBar, beatUnit } } } }; }

    // 4/4 for 2 bars, 7/8 for 4, 3/4 for 4, then 4/4.
    const MetreMap changingMetres { { { 0, { 4, 4 } }, { 2, { 7, 8 } }, { 6, { 3, 4 } }, { 10, { 4, 4 } } } };

    /** The songs the hosts play. */
    namespace songs
    {
        Playing fourFour()  { return { "4/4 at 120 BPM, blocks of 512", { constant (120.0), metre (4, 4) }, every (512), 12.0 }; }
        Playing sixEight()  { return { "6/8 at 125 BPM, blocks of 1024", { constant (125.0), metre (6, 8) }, every (1024), 12.0 }; }
        Playing sevenEight(){ return { "7/8 at 131 BPM, blocks of 333", { constant (131.0), metre (7, 8) }, every (333), 12.0 }; }
        Playing twoTwo()    { return { "2/2 at 125 BPM, blocks of 1024", { constant (125.0), metre (2, 2) }, every (1024), 12.0 }; }
        Playing threeEightInOnes() { return { "3/8 at 97 BPM, blocks of 1", { constant (97.0), metre (3, 8) }, every (1), 2.5 }; }
        Playing changes()   { return { "4/4, 7/8, 3/4, 4/4 at 140 BPM, random blocks", { constant (140.0), changingMetres }, randomUpTo (2048), 20.0 }; }

        /** A song located at 12 s back to its bar 3. */
        Playing locateBack (const char* name, MetreMap metres)
        {
            Playing playing { name, { constant (125.0), metres }, every (512), 20.0, (std::int64_t) (12.0 * dialectsRate) };
            playing.locateTo = playing.song.tempo.firstSampleAtOrAfter (playing.song.metres.quarterNotesAtBar (3));
            return playing;
        }

        Playing locateBackAcrossMetres()
        {
            return locateBack ("4/4, 7/8, 3/4, 4/4 at 125 BPM, blocks of 512, a locate back to the 7/8 bar 3", changingMetres);
        }

        Playing locateBackInSixEight() { return locateBack ("6/8 at 125 BPM, blocks of 512, a locate back to bar 3", metre (6, 8)); }

        /** A locate at 12 s to 3.77 s, inside a beat: the counts of barBeat read it apart. */
        Playing locateInsideABeat (const char* name, MetreMap metres)
        {
            return { name, { constant (125.0), metres }, every (1024), 20.0, (std::int64_t) (12.0 * dialectsRate), (std::int64_t) (3.77 * dialectsRate) };
        }

        /** 120 to 150 BPM at quarter 10, 384 samples into a block of 512 (Ardour writes a
            position at that marker). */
        Playing tempoMarker()
        {
            return { "120 to 150 BPM inside a block, blocks of 512",
                     { TempoMap (dialectsRate, { { 0.0, 120.0 }, { 240000.0, 150.0 } }), metre (4, 4), 1.0, { 240000 } }, every (512), 10.0 };
        }

        /** 6/8 at 100 BPM, 140 from 10 s, a locate at 15 s back inside a beat at 3.77 s: the
            frames at the last tempo do not tell where the locate landed, the host's count does. */
        Playing locateBackAcrossATempoChange()
        {
            return { "6/8, 100 then 140 BPM, blocks of 512, a locate back across the change, inside a beat",
                     { TempoMap (dialectsRate, { { 0.0, 100.0 }, { 480000.0, 140.0 } }), metre (6, 8) }, every (512), 20.0,
                     (std::int64_t) (15.0 * dialectsRate), (std::int64_t) (3.77 * dialectsRate) };
        }

        Playing tempoStepAtABlock()
        {
            return { "120 to 150 BPM at a block's start, blocks of 512",
                     { TempoMap (dialectsRate, { { 0.0, 120.0 }, { 384000.0, 150.0 } }), metre (4, 4) }, every (512), 12.0 };
        }

        Playing ramp()
        {
            return { "a ramp from 90 to 170 BPM and back, blocks of 512",
                     { TempoMap (dialectsRate, { { 0.0, 90.0, true }, { 10.0 * dialectsRate, 170.0, true }, { 20.0 * dialectsRate, 90.0 } }), metre (4, 4) },
                     every (512), 20.0 };
        }

        Playing threeEight() { return { "3/8 at 97 BPM, blocks of 256", { constant (97.0), metre (3, 8) }, every (256), 12.0 }; }

        // MusE's own: 4/4, 7/8 from bar 2, 3/4 from bar 5.
        Playing museChanges()
        {
            return { "4/4, 7/8 from bar 2, 3/4 from bar 5 at 120 BPM, blocks of 1024",
                     { constant (120.0), { { { 0, { 4, 4 } }, { 2, { 7, 8 } }, { 5, { 3, 4 } } } } }, every (1024), 20.0 };
        }

        Playing at (const char* name, double bpm, MetreMap metres, int blockSize)
        {
            return { name, { constant (bpm), std::move (metres) }, every (blockSize), 20.0 };
        }

        /** Locates every 3 s onto the downbeats of bars 1, 2, 1, 0 and 3 (a host of whole beats
            sends them whole). */
        Playing locatesOntoBars (const char* name, MetreMap metres, int blockSize)
        {
            Playing playing { name, { constant (125.0), std::move (metres) }, every (blockSize), 18.0 };
            auto at = 3.0;
            for (const std::int64_t bar : { 1, 2, 1, 0, 3 })
            {
                playing.moreLocates.push_back ({ (std::int64_t) (at * dialectsRate),
                                                 playing.song.tempo.firstSampleAtOrAfter (playing.song.metres.quarterNotesAtBar (bar)) });
                at += 3.0;
            }
            return playing;
        }

        /** 7/8 and 4/4 bar by bar for 67 bars (66 changes of metre), then 4/4, at 125 BPM. */
        MetreMap alternatingMetres()
        {
            MetreMap metres;
            for (std::int64_t bar = 0; bar <= 66; ++bar)
                metres.changes.push_back ({ bar, bar % 2 == 0 ? Metre { 7, 8 } : Metre { 4, 4 } });
            return metres;
        }

        /** That song played from the start, located back to bar 1 at 130 s. */
        Playing manyMetresLocatedBack()
        {
            Playing playing { "66 changes of metre at 125 BPM, blocks of 512, a locate back to bar 1 at 130 s",
                              { constant (125.0), alternatingMetres() }, every (512), 140.0, (std::int64_t) (130.0 * dialectsRate) };
            playing.locateTo = playing.song.tempo.firstSampleAtOrAfter (playing.song.metres.quarterNotesAtBar (1));
            return playing;
        }

        /** That song played from a bar by a transport whose earlier bars the reading never saw. */
        Playing manyMetresFromBar (const char* name, std::int64_t bar)
        {
            Playing playing { name, { constant (125.0), alternatingMetres() }, every (512), 20.0, 0 };
            playing.locateTo = playing.song.tempo.firstSampleAtOrAfter (playing.song.metres.quarterNotesAtBar (bar));
            return playing;
        }

        Playing strides (const char* name, double bpm, int period, double seconds)
        {
            return { name, { constant (bpm), metre (4, 4) }, stridesOf (period), seconds };
        }

        Playing varispeed (double speed)
        {
            return { speed < 1.0 ? "4/4 at 120 BPM at half speed, blocks of 333" : "4/4 at 120 BPM at double speed, blocks of 333",
                     { constant (120.0), metre (4, 4), speed }, every (333), 12.0 };
        }
    }

    /** One row: a host plays a song; each part's position must lie within `tolerance` quarter
        notes of the song's (beyond the host's own rounding). */
    struct Row
    {
        const HostDialect& host;
        Playing playing;
        double tolerance = 1.0e-5;
        bool withinHostsRounding = true;   // false: the frames at the host's tempo tell the exact position
    };

    std::vector<Row> rows()
    {
        using namespace songs;

        // Ardour's frame at varispeed is a whole sample, where its transport lies between two.
        const auto halfASample = 0.5 / dialectsRate * 120.0 / 60.0 + 1.0e-5;

        return {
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

            { qtractor, fourFour() }, { qtractor, sixEight() }, { qtractor, sevenEight() }, { qtractor, threeEightInOnes() },
            { qtractor, changes() }, { qtractor, locateBackAcrossMetres() }, { qtractor, tempoStepAtABlock() },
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
            { extensionsWordsEveryBlock, fourFour(), 1.0e-5, false }, { extensionsWordsEveryBlock, sixEight(), 1.0e-5, false },
            { extensionsWordsEveryBlock, sevenEight(), 1.0e-5, false }, { extensionsWordsEveryBlock, twoTwo(), 1.0e-5, false },
            { extensionsWordsEveryBlock, threeEight(), 1.0e-5, false }, { extensionsWordsEveryBlock, museChanges(), 1.0e-5, false },
            { extensionsWordsEveryBlockFine, changes(), 1.0e-5, false },
            { extensionsWordsEveryBlockFine, locatesOntoBars ("7/8, blocks of 333, locates onto bars 1, 2, 1, 0 and 3", metre (7, 8), 333), 1.0e-5, false },
            { extensionsBeatOnly, sixEight() }, { extensionsBeatOnly, sevenEight() }, { extensionsBeatOnly, twoTwo() },
            { extensionsBeatOnly, threeEight() },
            { extensionsBeatOnly, locatesOntoBars ("7/8, blocks of 512, locates onto bars 1, 2, 1, 0 and 3", metre (7, 8), 512) },
            { extensionsBeatOnlyEveryBlock, sevenEight(), 1.0e-5, false }, { extensionsBeatOnlyEveryBlock, museChanges(), 1.0e-5, false },
            { extensionsBeatOnlyEveryBlock, changes(), 1.0e-5, false },

            // More changes of metre than the reading keeps, and first positions past changes it never saw.
            { ardourEveryCycle, manyMetresLocatedBack() }, { extensionsWordsEveryBlock, manyMetresLocatedBack(), 1.0e-5, false },
            { ardourEveryCycle, manyMetresFromBar ("66 changes of metre at 125 BPM, blocks of 512, from bar 2", 2) },
            { ardourEveryCycle, manyMetresFromBar ("66 changes of metre at 125 BPM, blocks of 512, from bar 41", 41) },
            { muse, manyMetresFromBar ("66 changes of metre at 125 BPM, blocks of 512, from bar 41", 41), 1.0e-5, false },
        };
    }

    /** What one part of a block saw: where the transport was at its start, and the reading. */
    struct PartSeen
    {
        double transportSample;
        juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    };

    /** The host's blocks through the reading, as the wrapper's run() drives it: the block's parts
        planned from the positions' frames, each part started, then its positions read. */
    std::vector<PartSeen> play (const HostDialect& dialect, const Playing& playing)
    {
        SimulatedHost host (dialect, playing.song);
        orbo::lv2::HostTransport transport (dialectsRate);
        orbo::lv2::BlockParts parts;
        std::vector<PartSeen> seen;

        const auto blocks = playing.blocks();
        auto largest = 1;
        for (const auto& block : blocks)
            largest = std::max (largest, block.numSamples);
        parts.prepare ((std::uint32_t) largest);

        for (const auto& block : blocks)
        {
            const auto positions = host.positionsFor (block.transportSample, block.numSamples);

            parts.start ((std::uint32_t) block.numSamples);
            for (const auto& position : positions)
                parts.addPosition (position.eventFrame);

            for (std::size_t index = 0; index < parts.size(); ++index)
            {
                transport.startPart (parts[index].length());
                for (const auto& position : positions)
                    if (parts.readsPosition (index, position.eventFrame))
                        transport.read (fieldsOf (position));

                seen.push_back ({ (double) block.transportSample + parts[index].start * playing.song.speed, transport.getPosition() });
            }
        }
        return seen;
    }
} // namespace orbo::test::lv2::hostDialectsTest

// Every host of the table, each song it plays: every part of every block reads the song's
// position in quarter notes within the host's own rounding, and the start of the bar it lies in
// (where the host tells bars), while the transport rolls.
TEST (HostDialects, EveryPartReadsTheSongsPositionAndItsBar)
{
    using namespace orbo::test::lv2::hostDialectsTest;

    for (const auto& row : rows())
    {
        const auto rounding = row.host.ticksPerQuarterNote > 0 && row.withinHostsRounding ? 0.5 / row.host.ticksPerQuarterNote : 0.0;
        const auto tolerance = row.tolerance + rounding;
        const auto tellsBars = std::any_of (row.host.fields.begin(), row.host.fields.end(),
                                            [] (const orbo::test::lv2::Field& field) { return field.key == orbo::test::lv2::Key::bar; });
        SCOPED_TRACE (std::string (row.host.host) + " (" + row.host.source + "), " + row.playing.name);

        const auto seen = play (row.host, row.playing);
        ASSERT_GT (seen.size(), 100u);
        auto worst = 0.0;
        std::string firstFault;
        std::size_t faults = 0;

        for (const auto& part : seen)
        {
            const auto due = row.playing.song.tempo.quarterNotesAt (part.transportSample);
            std::ostringstream fault;

            if (! part.position.hasValue() || ! part.position->getPpqPosition().hasValue() || ! part.position->getIsPlaying())
            {
                fault << "no rolling position";
            }
            else
            {
                const auto ppq = *part.position->getPpqPosition();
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
                else if (barStart.hasValue() && std::abs (*barStart - (ppq - inBar)) > 1.0e-6)
                    fault << "bar start " << *barStart << " where " << ppq - inBar << " is due";
            }

            if (! fault.str().empty() && faults++ == 0)
                firstFault = "at transport sample " + std::to_string (part.transportSample) + ": " + fault.str();
        }

        EXPECT_EQ (firstFault, "") << faults << " of " << seen.size() << " parts";
        EXPECT_LE (worst, tolerance);
    }
}
