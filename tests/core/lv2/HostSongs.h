#pragma once

// Songs that LV2 hosts play, and how: the blocks a host runs (their sizes, locates, a new
// instance's first block, activations, a host whose frame counts from elsewhere), for the table
// of host dialects (HostDialects.h) to write positions into. Shared by the reading's table test
// and the built plug-in's.

#include "core/lv2/HostDialects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace orbo::test::lv2
{
    inline constexpr double dialectsRate = 48000.0;

    struct Block
    {
        std::int64_t transportSample;
        int numSamples;
        bool stopped = false;   // the host's transport stands at the sample (speed 0)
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
        std::int64_t startsAt = 0;                  // the output sample of a new instance's first block
        std::vector<std::int64_t> activatedAt {};   // output samples where the plug-in is activated anew
        std::int64_t frameOffset = 0;               // the host's frame lies this far after the song's sample
        std::vector<Block> leadIn {};               // blocks before the song's (a transport standing, a pre-roll)

        std::vector<Block> blocks() const
        {
            std::vector<Block> result = leadIn;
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
                auto n = sizes();

                // A new instance's first block starts where it was added, an activated one's where
                // it was activated.
                for (const auto at : activatedAt)
                    if (played < at && played + n > at)
                        n = (int) (at - played);

                if (played < startsAt && played + n > startsAt)
                    n = (int) (startsAt - played);

                result.push_back ({ (std::int64_t) std::llround (transport), n });
                transport += n * song.speed;
                played += n;
            }
            return result;
        }
    };

    inline std::function<int()> every (int n) { return [n] { return n; }; }

    /** A JACK period of `period` frames run in strides of 64 (Qtractor 1.1's), the last one shorter. */
    inline std::function<int()> stridesOf (int period)
    {
        auto done = std::make_shared<int> (0);
        return [done, period]
        {
            const auto n = std::min (64, period - *done);
            *done = (*done + n) % period;
            return n;
        };
    }

    inline std::function<int()> randomUpTo (int largest)
    {
        auto source = std::make_shared<std::mt19937> (29);
        return [source, largest] { return std::uniform_int_distribution<int> (1, largest) (*source); };
    }

    inline TempoMap constant (double bpm) { return TempoMap (dialectsRate, { { 0.0, bpm } }); }
    inline MetreMap metre (int beatsPerBar, int beatUnit) { return { { { 0, { beatsPerBar, beatUnit } } } }; }

    // 4/4 for 2 bars, 7/8 for 4, 3/4 for 4, then 4/4.
    inline const MetreMap changingMetres { { { 0, { 4, 4 } }, { 2, { 7, 8 } }, { 6, { 3, 4 } }, { 10, { 4, 4 } } } };

    /** The songs the hosts play. */
    namespace songs
    {
        inline Playing fourFour()  { return { "4/4 at 120 BPM, blocks of 512", { constant (120.0), metre (4, 4) }, every (512), 12.0 }; }
        inline Playing sixEight()  { return { "6/8 at 125 BPM, blocks of 1024", { constant (125.0), metre (6, 8) }, every (1024), 12.0 }; }
        inline Playing sevenEight(){ return { "7/8 at 131 BPM, blocks of 333", { constant (131.0), metre (7, 8) }, every (333), 12.0 }; }
        inline Playing twoTwo()    { return { "2/2 at 125 BPM, blocks of 1024", { constant (125.0), metre (2, 2) }, every (1024), 12.0 }; }
        inline Playing threeEightInOnes() { return { "3/8 at 97 BPM, blocks of 1", { constant (97.0), metre (3, 8) }, every (1), 2.5 }; }
        inline Playing changes()   { return { "4/4, 7/8, 3/4, 4/4 at 140 BPM, random blocks", { constant (140.0), changingMetres }, randomUpTo (2048), 20.0 }; }
        inline Playing intoFiveFour() { return { "4/4, 5/4 from bar 3 at 120 BPM, blocks of 1024", { constant (120.0), { { { 0, { 4, 4 } }, { 2, { 5, 4 } } } } },
                                                 every (1024), 20.0 }; }

        /** A song located at 12 s back to its bar 3. */
        inline Playing locateBack (const char* name, MetreMap metres)
        {
            Playing playing { name, { constant (125.0), metres }, every (512), 20.0, (std::int64_t) (12.0 * dialectsRate) };
            playing.locateTo = playing.song.tempo.firstSampleAtOrAfter (playing.song.metres.quarterNotesAtBar (3));
            return playing;
        }

        inline Playing locateBackAcrossMetres()
        {
            return locateBack ("4/4, 7/8, 3/4, 4/4 at 125 BPM, blocks of 512, a locate back to the 7/8 bar 3", changingMetres);
        }

        inline Playing locateBackInSixEight() { return locateBack ("6/8 at 125 BPM, blocks of 512, a locate back to bar 3", metre (6, 8)); }

        /** A locate at 12 s to 3.77 s, inside a beat: the counts of barBeat read it apart. */
        inline Playing locateInsideABeat (const char* name, MetreMap metres)
        {
            return { name, { constant (125.0), metres }, every (1024), 20.0, (std::int64_t) (12.0 * dialectsRate), (std::int64_t) (3.77 * dialectsRate) };
        }

        /** 120 to 150 BPM at quarter 10, 384 samples into a block of 512 (Ardour writes a
            position at that marker). */
        inline Playing tempoMarker()
        {
            return { "120 to 150 BPM inside a block, blocks of 512",
                     { TempoMap (dialectsRate, { { 0.0, 120.0 }, { 240000.0, 150.0 } }), metre (4, 4), 1.0, { 240000 } }, every (512), 10.0 };
        }

        /** 6/8 at 100 BPM, 140 from 10 s, a locate at 15 s back inside a beat at 3.77 s: the
            frames at the last tempo do not tell where the locate landed, the host's count does. */
        inline Playing locateBackAcrossATempoChange()
        {
            return { "6/8, 100 then 140 BPM, blocks of 512, a locate back across the change, inside a beat",
                     { TempoMap (dialectsRate, { { 0.0, 100.0 }, { 480000.0, 140.0 } }), metre (6, 8) }, every (512), 20.0,
                     (std::int64_t) (15.0 * dialectsRate), (std::int64_t) (3.77 * dialectsRate) };
        }

        inline Playing tempoStepAtABlock()
        {
            return { "120 to 150 BPM at a block's start, blocks of 512",
                     { TempoMap (dialectsRate, { { 0.0, 120.0 }, { 384000.0, 150.0 } }), metre (4, 4) }, every (512), 12.0 };
        }

        inline Playing ramp()
        {
            return { "a ramp from 90 to 170 BPM and back, blocks of 512",
                     { TempoMap (dialectsRate, { { 0.0, 90.0, true }, { 10.0 * dialectsRate, 170.0, true }, { 20.0 * dialectsRate, 90.0 } }), metre (4, 4) },
                     every (512), 20.0 };
        }

        inline Playing threeEight() { return { "3/8 at 97 BPM, blocks of 256", { constant (97.0), metre (3, 8) }, every (256), 12.0 }; }

        // MusE's own: 4/4, 7/8 from bar 2, 3/4 from bar 5.
        inline Playing museChanges()
        {
            return { "4/4, 7/8 from bar 2, 3/4 from bar 5 at 120 BPM, blocks of 1024",
                     { constant (120.0), { { { 0, { 4, 4 } }, { 2, { 7, 8 } }, { 5, { 3, 4 } } } } }, every (1024), 20.0 };
        }

        inline Playing at (const char* name, double bpm, MetreMap metres, int blockSize)
        {
            return { name, { constant (bpm), std::move (metres) }, every (blockSize), 20.0 };
        }

        /** Locates every 3 s onto the downbeats of bars 1, 2, 1, 0 and 3 (a host of whole beats
            sends them whole). */
        inline Playing locatesOntoBars (const char* name, MetreMap metres, int blockSize)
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
        inline MetreMap alternatingMetres()
        {
            MetreMap metres;
            for (std::int64_t bar = 0; bar <= 66; ++bar)
                metres.changes.push_back ({ bar, bar % 2 == 0 ? Metre { 7, 8 } : Metre { 4, 4 } });
            return metres;
        }

        /** That song played from the start, located back to bar 1 at 130 s. */
        inline Playing manyMetresLocatedBack()
        {
            Playing playing { "66 changes of metre at 125 BPM, blocks of 512, a locate back to bar 1 at 130 s",
                              { constant (125.0), alternatingMetres() }, every (512), 140.0, (std::int64_t) (130.0 * dialectsRate) };
            playing.locateTo = playing.song.tempo.firstSampleAtOrAfter (playing.song.metres.quarterNotesAtBar (1));
            return playing;
        }

        /** That song played from a bar by a transport whose earlier bars the reading never saw. */
        inline Playing manyMetresFromBar (const char* name, std::int64_t bar)
        {
            Playing playing { name, { constant (125.0), alternatingMetres() }, every (512), 20.0, 0 };
            playing.locateTo = playing.song.tempo.firstSampleAtOrAfter (playing.song.metres.quarterNotesAtBar (bar));
            return playing;
        }

        inline Playing strides (const char* name, double bpm, int period, double seconds)
        {
            return { name, { constant (bpm), metre (4, 4) }, stridesOf (period), seconds };
        }

        inline Playing varispeed (double speed)
        {
            return { speed < 1.0 ? "4/4 at 120 BPM at half speed, blocks of 333" : "4/4 at 120 BPM at double speed, blocks of 333",
                     { constant (120.0), metre (4, 4), speed }, every (333), 12.0 };
        }

        /** A song whose tempo steps to each of `steps` (bpm) at its bar (in one metre), from
            `bpm`; each step is a marker (Ardour writes a position there). */
        inline Song steps (double bpm, MetreMap metres, const std::vector<std::pair<std::int64_t, double>>& changes)
        {
            std::vector<TempoMap::Point> points { { 0.0, bpm } };
            std::vector<std::int64_t> markers;
            for (const auto& [bar, to] : changes)
            {
                const TempoMap before (dialectsRate, points);
                const auto sample = before.sampleAt (metres.quarterNotesAtBar (bar));
                points.push_back ({ sample, to });
                markers.push_back ((std::int64_t) std::ceil (sample - 1.0e-6));
            }
            return { TempoMap (dialectsRate, points), std::move (metres), 1.0, markers };
        }

        /** The output sample where a song is at `quarterNotes`. */
        std::int64_t sampleAt (const Song& song, double quarterNotes) { return song.tempo.firstSampleAtOrAfter (quarterNotes); }

        /** A plug-in whose first block comes at `quarterNotes` of a song whose tempo changed before. */
        inline Playing newAfterATempoChange (const char* name, Song song, double quarterNotes, std::function<int()> sizes = every (512))
        {
            Playing playing { name, std::move (song), std::move (sizes), 0.0 };
            playing.startsAt = sampleAt (playing.song, quarterNotes);
            playing.seconds = (double) playing.startsAt / dialectsRate + 12.0;
            return playing;
        }

        /** The first blocks of four songs whose tempo changed before them: 80 to 70 BPM at bar 2, from
            bar 4's second quarter; 120 to 150 at bar 9, from bar 10's third; 128 to 136 at bar 2,
            from bar 3's last; in 6/8, 100 to 125 at bar 2, from bar 5's downbeat. */
        inline std::vector<Playing> newInstancesAfterATempoChange (std::function<int()> sizes)
        {
            return { newAfterATempoChange ("80 to 70 BPM at bar 2, a new instance at bar 4 + 1", steps (80.0, metre (4, 4), { { 2, 70.0 } }), 17.0, sizes),
                     newAfterATempoChange ("120 to 150 BPM at bar 9, a new instance at bar 10 + 2", steps (120.0, metre (4, 4), { { 9, 150.0 } }), 42.0, sizes),
                     newAfterATempoChange ("128 to 136 BPM at bar 2, a new instance at bar 3 + 3", steps (128.0, metre (4, 4), { { 2, 136.0 } }), 15.0, sizes),
                     newAfterATempoChange ("6/8, 100 to 125 BPM at bar 2, a new instance at bar 5", steps (100.0, metre (6, 8), { { 2, 125.0 } }), 15.0, sizes) };
        }

        /** 120 to 150 BPM at bar 9, the plug-in activated anew at bar 10 + 2 (a stop with Ardour's
            "Silence plugins when the transport is stopped", a track made inactive and active). */
        inline Playing activatedAfterATempoChange (std::function<int()> sizes)
        {
            Playing playing { "120 to 150 BPM at bar 9, activated anew at bar 10 + 2", steps (120.0, metre (4, 4), { { 9, 150.0 } }), std::move (sizes), 30.0 };
            playing.activatedAt.push_back (sampleAt (playing.song, 42.0));
            return playing;
        }

        /** A host whose frame lies `offset` frames after the song's sample. */
        inline Playing frameOffset (const char* name, Song song, std::int64_t offset, std::function<int()> sizes)
        {
            Playing playing { name, std::move (song), std::move (sizes), 12.0 };
            playing.frameOffset = offset;
            return playing;
        }

        inline std::vector<Playing> framesOffset (std::function<int()> sizes)
        {
            return { frameOffset ("4/4 at 120 BPM, the frame a sixteenth on", { constant (120.0), metre (4, 4) }, 6000, sizes),
                     frameOffset ("6/8 at 125 BPM, the frame 10,007 samples on", { constant (125.0), metre (6, 8) }, 10007, sizes) };
        }

        /** Ardour's export: 120, 133.33 and 97.5 BPM in turn, in 3/4, each step on a bar line. */
        inline Playing stepsDownTo97 (const char* name, int blockSize)
        {
            return { name, steps (120.0, metre (3, 4), { { 3, 133.33 }, { 7, 97.5 }, { 11, 120.0 }, { 14, 133.33 }, { 18, 97.5 } }), every (blockSize), 40.0 };
        }

        /** MusE's tempo steps on bar lines: 120, 150, 100, 160 BPM, the first block `firstBlock`
            long (a first block of 300 puts every step inside a period of 1,024). */
        inline Playing tempoSteps (const char* name, int blockSize, int firstBlock = 0)
        {
            auto first = std::make_shared<bool> (firstBlock > 0);
            return { name, steps (120.0, metre (4, 4), { { 4, 150.0 }, { 8, 100.0 }, { 12, 160.0 } }),
                     [first, firstBlock, blockSize] { return std::exchange (*first, false) ? firstBlock : blockSize; }, 40.0 };
        }

        /** A new instance whose first block comes at `quarterNotes` inside a ramp from `from` to
            `to` BPM over `rampQuarterNotes` (from the song's start), in blocks of `blockSize`. */
        inline Playing newInsideARamp (const char* name, MetreMap metres, double from, double to, double rampQuarterNotes,
                                       double quarterNotes, int blockSize)
        {
            // The ramp's end lies where a linear ramp reaches `rampQuarterNotes`: the mean tempo's time.
            const auto rampSamples = rampQuarterNotes * 60.0 / (0.5 * (from + to)) * dialectsRate;
            Song song { TempoMap (dialectsRate, { { 0.0, from, true }, { rampSamples, to } }), std::move (metres) };
            auto playing = newAfterATempoChange (name, std::move (song), quarterNotes, every (blockSize));
            playing.seconds = (double) playing.startsAt / dialectsRate + 10.0;
            return playing;
        }

        /** Ramps met inside, in metres whose beat is no quarter note (and 3/4). A host gives a
            block its starting tempo alone, so a fast ramp comes in short blocks, a slow one in long. */
        inline std::vector<Playing> newInstancesInsideRamps()
        {
            return { newInsideARamp ("6/8, rising 0.025 BPM a quarter, a new instance at quarter 9.3, blocks of 512", metre (6, 8), 110.0, 113.2, 128.0, 9.3, 512),
                     newInsideARamp ("3/8, 90 to 170 BPM over 32 quarters, a new instance at quarter 7.1, blocks of 64", metre (3, 8), 90.0, 170.0, 32.0, 7.1, 64),
                     newInsideARamp ("5/8, 90 to 170 BPM over 32 quarters, a new instance at quarter 7.1, blocks of 256", metre (5, 8), 90.0, 170.0, 32.0, 7.1, 256),
                     newInsideARamp ("7/8, 120 to 121 BPM over 32 quarters, a new instance at quarter 3.6, blocks of 4096", metre (7, 8), 120.0, 121.0, 32.0, 3.6, 4096),
                     newInsideARamp ("12/8, 90 to 170 BPM over 32 quarters, a new instance at quarter 13, blocks of 333", metre (12, 8), 90.0, 170.0, 32.0, 13.0, 333),
                     newInsideARamp ("2/2, 90 to 170 BPM over 32 quarters, a new instance at quarter 5.5, blocks of 512", metre (2, 2), 90.0, 170.0, 32.0, 5.5, 512),
                     newInsideARamp ("3/4, 90 to 170 BPM over 32 quarters, a new instance at quarter 4.2, blocks of 512", metre (3, 4), 90.0, 170.0, 32.0, 4.2, 512) };
        }

        /** 4/4 for 4 bars, then `metre`: a new instance at quarter 20 (past the change it never
            saw), and one that plays bar 1 and is located there. */
        inline std::vector<Playing> pastAnUnseenChangeOfMetre (const char* newName, const char* locatedName, Metre after)
        {
            Song song { constant (120.0), { { { 0, { 4, 4 } }, { 4, after } } } };
            auto located = Playing { locatedName, song, every (512), 8.0, (std::int64_t) (1.0 * dialectsRate), sampleAt (song, 20.0) };
            return { newAfterATempoChange (newName, song, 20.0), located };
        }

        /** New instances that start on a quarter inside a bar of an x/8 metre, or half way into one. */
        inline std::vector<Playing> newInsideBarsOfEighths()
        {
            return { newAfterATempoChange ("6/8 at 120 BPM, a new instance at quarter 1", { constant (120.0), metre (6, 8) }, 1.0),
                     newAfterATempoChange ("6/8 at 120 BPM, a new instance at quarter 2", { constant (120.0), metre (6, 8) }, 2.0),
                     newAfterATempoChange ("7/8 at 131 BPM, a new instance at quarter 9.5", { constant (131.0), metre (7, 8) }, 9.5),
                     newAfterATempoChange ("5/8 at 110 BPM, a new instance at quarter 1", { constant (110.0), metre (5, 8) }, 1.0),
                     newAfterATempoChange ("2/2 at 120 BPM, a new instance at quarter 5.5", { constant (120.0), metre (2, 2) }, 5.5) };
        }

        /** 7/8 from bar 0, 4/4 from bar 4, 120 BPM: a new instance standing at bar 4, then an
            export from bar 4 as Ardour 7.3 runs it (a pre-roll of 1,020 frames before the range,
            4 frames at its start, 272, then periods of 1,024). */
        inline Playing exportFromAChangeOfMetre()
        {
            Song song { constant (120.0), { { { 0, { 7, 8 } }, { 4, { 4, 4 } } } } };
            const auto start = sampleAt (song, song.metres.quarterNotesAtBar (4));
            auto sizes = std::make_shared<int> (0);
            Playing playing { "7/8, 4/4 from bar 4 at 120 BPM: a new instance standing at bar 4, an export from there", song,
                              [sizes] { const auto n = *sizes == 0 ? 4 : *sizes == 1 ? 272 : 1024; ++*sizes; return n; }, 8.0, 0, start };
            playing.leadIn = { { start, 1024, true }, { start, 1024, true }, { start - 1020, 1020 } };
            return playing;
        }

        /** Locates while rolling, every 2.5 s, onto quarters and between them. */
        inline Playing locatesWhileRolling (const char* name, MetreMap metres, int blockSize)
        {
            Playing playing { name, { constant (125.0), std::move (metres) }, every (blockSize), 16.0 };
            auto at = 2.5;
            for (const auto quarterNotes : { 9.0, 17.0, 2.0, 11.37, 30.0, 0.0 })
            {
                playing.moreLocates.push_back ({ (std::int64_t) (at * dialectsRate), playing.song.tempo.firstSampleAtOrAfter (quarterNotes) });
                at += 2.5;
            }
            return playing;
        }
    }

    /** The blocks a host plays: a host that locates through a stop plays the target's sample
        stopped for some cycles first; one that skips a cycle after a locate moves its transport a
        cycle further at the cycle after the target's. */
    inline std::vector<Block> blocksOf (const HostDialect& dialect, const Playing& playing)
    {
        std::vector<Block> blocks;
        std::optional<std::int64_t> expected;
        std::int64_t skipped = 0;
        auto skipNext = false;

        for (auto block : playing.blocks())
        {
            const auto located = expected.has_value() && *expected != block.transportSample;
            expected = block.transportSample + (std::int64_t) std::llround (block.numSamples * playing.song.speed);

            if (located)
                skipped = 0;

            block.transportSample += skipped;

            if (skipNext)
            {
                skipped += block.numSamples;
                block.transportSample += block.numSamples;
                skipNext = false;
            }

            if (located)
            {
                for (auto cycle = 0; cycle < dialect.locateStopCycles; ++cycle)
                    blocks.push_back ({ block.transportSample, block.numSamples, true });

                skipNext = dialect.skipsACycleAfterALocate;
            }

            blocks.push_back (block);
        }
        return blocks;
    }
}
