// The built LV2 plug-in's `run`, fed the transport as LV2 hosts feed it: jalv sends time:Position
// only when its transport changes (start, tempo, locate); Ardour sends one with every block, as a
// bar and the beat within it with no beat count, and counts that beat's fraction in quarter notes;
// the LV2 time extension counts it in beats of the metre. The default program plays a kick on
// every quarter note; each must sound once, on its quarter, in any metre.

#include "HostedPlugin.h"
#include "Lv2Instance.h"
#include "TempoMapHost.h"
#include "core/lv2/HostSongs.h"
#include "core/lv2/MetreMap.h"
#include "core/lv2/QtractorRecorded.h"
#include "core/lv2/QtractorRecordedMetres.h"
#include "core/lv2/ArdourRecorded.h"
#include "core/lv2/ArdourRecordedTempoSteps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using namespace orbo::test::host;
    using orbo::test::StepTally;
    using orbo::test::rangesOf;
    using orbo::test::TempoMap;
    using orbo::test::TempoMapHost;

    // Keys of hosts' own beside the LV2 time extension's.
    constexpr auto carlasTicksPerBeat = "http://kxstudio.sf.net/ns/lv2ext/props#TimePositionTicksPerBeat";
    constexpr auto ardoursScale = "http://ardour.org/lv2/time#scale";

    struct NoteOn
    {
        std::int64_t transportSample;
        int note;

        bool operator== (const NoteOn& other) const { return transportSample == other.transportSample && note == other.note; }
    };

    void PrintTo (const NoteOn& n, std::ostream* stream) { *stream << "note " << n.note << " at " << n.transportSample; }

    /** The built LV2 on its default program, following the host's transport. */
    class SyncedLv2
    {
    public:
        explicit SyncedLv2 (int largestBlock, double rate = sampleRate)
            : plugin (juce::File (VINTOR_LV2_BUNDLE), VINTOR_LV2_URI, rate, largestBlock)
        {
            plugin.setParameter (VINTOR_LV2_URI ":syncTransportWithHost", 1.0f);
        }

        /** Runs the blocks, each with the position `positionOf` gives it (none: the block brings no
            time:Position); returns the note-ons on the sequencer's channel. */
        std::vector<NoteOn> play (const std::vector<TempoMapHost::Block>& blocks,
                                  const std::function<std::optional<TimePosition> (const TempoMapHost::Block&)>& positionOf)
        {
            return playObjects (blocks, [&] (const TempoMapHost::Block& block)
            {
                const auto position = positionOf (block);
                return position.has_value() ? std::vector<TimeObject> { timeObjectOf (*position) } : std::vector<TimeObject>();
            });
        }

        /** The same with the time:Position objects a host writes into each block; a note-on's
            sample is the block's transport sample plus its offset. */
        std::vector<NoteOn> playObjects (const std::vector<TempoMapHost::Block>& blocks,
                                         const std::function<std::vector<TimeObject> (const TempoMapHost::Block&)>& positionsOf)
        {
            std::vector<NoteOn> noteOns;

            for (const auto& block : blocks)
            {
                plugin.setInput ({}, positionsOf (block));
                plugin.run (block.numSamples);

                for (const auto& event : plugin.getMidiOutput())
                    if (event.bytes.size() == 3 && event.bytes[0] == 0x99 && event.bytes[2] > 0)
                        noteOns.push_back ({ block.transportSample + event.position, event.bytes[1] });
            }

            return noteOns;
        }

        Lv2Instance plugin;
    };

    TimePosition beatPosition (const TempoMap& map, std::int64_t sample)
    {
        TimePosition position;
        position.frame = sample;
        position.beat = map.quarterNotesAt ((double) sample);
        position.beatsPerMinute = (float) map.bpmAt ((double) sample);
        return position;
    }

    /** Blocks of `blockSize` over `seconds`, the transport moved to `locateTo` (a sample) at the
        block that starts at or after `locateAt`. */
    std::vector<TempoMapHost::Block> blocksWithLocate (double seconds, int blockSize, std::int64_t locateAt = -1, std::int64_t locateTo = 0)
    {
        std::vector<TempoMapHost::Block> blocks;
        std::int64_t transport = 0;
        auto located = false;

        for (std::int64_t played = 0; played < (std::int64_t) (seconds * sampleRate); played += blockSize)
        {
            if (! located && locateAt >= 0 && played >= locateAt)
            {
                transport = locateTo;
                located = true;
            }

            blocks.push_back ({ transport, blockSize });
            transport += blockSize;
        }

        return blocks;
    }
}

// A host that sends the position only when its transport changes, as the LV2 time extension asks
// (jalv's way), plays every note on the same sample as one that sends it with every block.
TEST (Lv2Transport, APositionSentOnlyWhenTheTransportChangesPlaysAsOneSentEveryBlock)
{
    struct Case
    {
        const char* name;
        TempoMap map;
        int blockSize;
        std::int64_t locateAt, locateTo;
    };

    const std::vector<Case> cases {
        { "120 BPM", TempoMap (sampleRate, { { 0.0, 120.0 } }), 512, -1, 0 },
        { "odd blocks", TempoMap (sampleRate, { { 0.0, 133.0 } }), 333, -1, 0 },
        { "tempo changes", TempoMap::alternating (sampleRate, 120.0, 140.0, 1.37 * sampleRate, 10.0 * sampleRate), 1024, -1, 0 },
        { "a locate", TempoMap (sampleRate, { { 0.0, 100.0 } }), 256, (std::int64_t) (2.5 * sampleRate), (std::int64_t) (7.3 * sampleRate) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto blocks = blocksWithLocate (8.0, c.blockSize, c.locateAt, c.locateTo);

        SyncedLv2 everyBlock (c.blockSize);
        ASSERT_TRUE (everyBlock.plugin.getError().isEmpty()) << everyBlock.plugin.getError();
        const auto expected = everyBlock.play (blocks, [&] (const auto& block) { return beatPosition (c.map, block.transportSample); });

        // The host sends a position at the start, where the tempo differs from the last one sent,
        // and where the transport does not continue the last block.
        SyncedLv2 onChange (c.blockSize);
        std::optional<TempoMapHost::Block> last;
        std::optional<float> lastTempo;
        const auto played = onChange.play (blocks, [&] (const TempoMapHost::Block& block) -> std::optional<TimePosition>
        {
            const auto position = beatPosition (c.map, block.transportSample);
            const auto continues = last.has_value() && last->transportSample + last->numSamples == block.transportSample;
            last = block;

            if (continues && position.beatsPerMinute == lastTempo)
                return std::nullopt;

            lastTempo = position.beatsPerMinute;
            return position;
        });

        EXPECT_GT (expected.size(), 10u);
        EXPECT_EQ (played, expected);
    }
}

namespace
{
    using orbo::test::Metre;
    using orbo::test::MetreMap;

    enum class BarBeatCount
    {
        beatsOfMetre,     // the LV2 time extension's: 1.5 in 6/8 is half way through the second eighth
        ardour,           // whole beats of the metre, their fraction in quarter notes (1.25 there),
                          // as Ardour 7.3 sends them (seen in its messages to an LV2 plug-in)
        ardourTicksToNearest // Ardour's count of an exact position whose fraction is rounded to the
                          // nearest 1/1920 of a quarter note: in x/8 it can reach a whole eighth (k + 0.5)
    };

    /** A bar and its beat as a host without time:beat sends them. Ardour rounds its position to
        1/1920 of a quarter note first. */
    TimePosition barBeatPosition (const TempoMap& map, const MetreMap& metres, BarBeatCount count, std::int64_t sample)
    {
        auto quarterNotes = map.quarterNotesAt ((double) sample);
        if (count == BarBeatCount::ardour)
            quarterNotes = std::round (quarterNotes * 1920.0) / 1920.0;

        TimePosition position;
        Metre metre {};
        auto inBar = 0.0;
        metres.locate (quarterNotes, position.bar, metre, inBar);

        const auto beat = std::floor (inBar / metre.quarterNotesPerBeat() + 1.0e-9);
        auto barBeat = count == BarBeatCount::ardour ? beat + (inBar - beat * metre.quarterNotesPerBeat())
                                                     : inBar / metre.quarterNotesPerBeat();

        if (count == BarBeatCount::ardourTicksToNearest)
            barBeat = beat + std::round ((inBar - beat * metre.quarterNotesPerBeat()) * 1920.0) / 1920.0;

        // Ardour 7.3 carries a count past the bar's last beat into the next bar (in 2/2 the last
        // quarter note of each bar comes as the next bar's beat 0).
        if (barBeat >= metre.beatsPerBar && count != BarBeatCount::ardourTicksToNearest)
        {
            barBeat -= metre.beatsPerBar;
            ++position.bar;
        }

        position.barBeat = (float) barBeat;
        position.frame = sample;
        position.beatUnit = metre.beatUnit;
        position.beatsPerBar = (float) metre.beatsPerBar;
        position.beatsPerMinute = (float) map.bpmAt ((double) sample);
        return position;
    }
}

// A position given as a bar and its beat, in metres whose beat is no quarter note and across a
// change of metre, counted either way, from the start or from inside a beat: every quarter's kick
// plays once, on its quarter.
TEST (Lv2Transport, ABarAndItsBeatInAnyMetrePlayEveryKickOnItsQuarter)
{
    struct Case
    {
        const char* name;
        MetreMap metres;
        double bpm;
        int blockSize;
        double startSeconds = 0.0;
    };

    const std::vector<Case> cases {
        { "4/4", { { { 0, { 4, 4 } } } }, 125.0, 1024 },
        { "6/8, started inside a beat", { { { 0, { 6, 8 } } } }, 125.0, 1024, 3.77 },
        { "2/2, started inside a beat", { { { 0, { 2, 2 } } } }, 125.0, 1024, 3.77 },
        { "6/8", { { { 0, { 6, 8 } } } }, 125.0, 1024 },
        { "7/8", { { { 0, { 7, 8 } } } }, 131.0, 256 },
        { "12/8", { { { 0, { 12, 8 } } } }, 125.0, 1024 },
        { "2/2", { { { 0, { 2, 2 } } } }, 125.0, 1024 },
        { "3/8, odd blocks", { { { 0, { 3, 8 } } } }, 97.0, 333 },
        { "7/8 then 4/4", { { { 0, { 7, 8 } }, { 3, { 4, 4 } } } }, 125.0, 1024 },
        { "4/4 then 6/8 then 2/2", { { { 0, { 4, 4 } }, { 2, { 6, 8 } }, { 5, { 2, 2 } } } }, 140.0, 512 },
    };

    for (const auto count : { BarBeatCount::ardour, BarBeatCount::beatsOfMetre })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + (count == BarBeatCount::ardour ? ", Ardour's count" : ", the metre's count"));
            const TempoMap map (sampleRate, { { 0.0, c.bpm } });
            const auto seconds = 24.0;
            SyncedLv2 lv2 (c.blockSize);
            ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();

            const auto start = (std::int64_t) (c.startSeconds * sampleRate);
            const auto blocks = blocksWithLocate (seconds, c.blockSize, 0, start);
            const auto end = blocks.back().transportSample + blocks.back().numSamples;
            const auto noteOns = lv2.play (blocks, [&] (const TempoMapHost::Block& block)
            {
                return std::optional<TimePosition> (barBeatPosition (map, c.metres, count, block.transportSample));
            });

            StepTally kicks (map, 1.0);
            kicks.count = (int) std::ceil (map.quarterNotesAt ((double) start - 0.5));
            for (const auto& noteOn : noteOns)
                if (noteOn.note == 36)
                    kicks.noteOnAt ((double) noteOn.transportSample);

            EXPECT_EQ (kicks.count, kicks.stepsUpTo (map.quarterNotesAt ((double) end - 0.5)));
            EXPECT_LE (kicks.worstOffset, 1.0);
        }
    }
}

// A host's time:Position with values no transport has, carried on over blocks without one, breaks
// nothing: the plug-in plays on from the next sound position.
TEST (Lv2Transport, APositionNoTransportHasIsCarriedOnHarmlessly)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();

    std::vector<TimePosition> hostile (8);
    hostile[0].barBeat = nan;
    hostile[1].bar = largest;
    hostile[1].barBeat = 1.0e30f;
    hostile[2].bar = smallest;
    hostile[2].frame = largest;
    hostile[3].beatUnit = 0;
    hostile[4].beatUnit = 1;
    hostile[4].beatsPerBar = infinity;
    hostile[5].speed = nan;
    hostile[6].speed = -infinity;
    hostile[6].beat = 1.0e300;
    hostile[7].beatsPerMinute = nan;
    hostile[7].frame = smallest;

    SyncedLv2 lv2 (512);
    ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();
    const TempoMap map (sampleRate, { { 0.0, 120.0 } });

    for (std::size_t i = 0; i < hostile.size(); ++i)
    {
        SCOPED_TRACE (i);

        for (int block = 0; block < 4; ++block)
        {
            lv2.plugin.setInput ({}, block == 0 ? std::optional<TimePosition> (hostile[i]) : std::nullopt);
            lv2.plugin.run (512);
        }

        // A second: the kicks on 0, 0.5 and 1 s (the first a start, every one on its sample).
        const auto noteOns = lv2.play (blocksWithLocate (1.01, 480), [&] (const TempoMapHost::Block& block)
        {
            return std::optional<TimePosition> (beatPosition (map, block.transportSample));
        });

        std::vector<std::int64_t> kicks;
        for (const auto& noteOn : noteOns)
            if (noteOn.note == 36)
                kicks.push_back (noteOn.transportSample);

        EXPECT_EQ (kicks, (std::vector<std::int64_t> { 0, 24000, 48000 }));
    }
}

namespace
{
    /** The transport sample of each quarter note a block range plays, range by range: a range
        is a run of blocks that continue one another; the quarter notes of a count `offset` on
        from the song's. */
    std::vector<double> quartersPlayed (const TempoMap& map, const std::vector<TempoMapHost::Block>& blocks, double offset = 0.0)
    {
        std::vector<double> samples;
        for (const auto& [first, end] : rangesOf (blocks))
        {
            const auto from = (double) first - 0.5;
            const auto to = (double) end - 0.5;
            for (auto quarter = std::ceil (map.quarterNotesAt (std::max (0.0, from)) + offset); map.sampleAt (quarter - offset) < to; quarter += 1.0)
            {
                if (quarter - offset >= 0.0 && map.sampleAt (quarter - offset) >= from)
                    samples.push_back (map.sampleAt (quarter - offset));
            }
        }
        return samples;
    }

    void expectKicksAt (const std::vector<std::int64_t>& kicks, const std::vector<double>& expected, double bound)
    {
        ASSERT_EQ (kicks.size(), expected.size());
        for (std::size_t i = 0; i < kicks.size(); ++i)
            EXPECT_LE (std::abs ((double) kicks[i] - expected[i]), bound) << "kick " << i << " at " << kicks[i] << ", due at " << expected[i];
    }
}

namespace
{
    using FieldType = TimeField::Type;

    /** Block sizes: the same every time, or random from 1 up to a largest. */
    struct BlockSizes
    {
        int size;
        bool random = false;

        std::function<int()> generator() const
        {
            if (! random)
                return [n = size] { return n; };

            auto source = std::make_shared<std::mt19937> (53);
            return [source, n = size] { return std::uniform_int_distribution<int> (1, n) (*source); };
        }
    };

    /** Where a song's transport stands at a sample: its bar (from 0), the metre and the beat of
        the metre within the bar, and the tempo there. */
    struct SongPosition
    {
        std::int64_t bar = 0;
        Metre metre {};
        double beatInBar = 0.0;
        double bpm = 0.0;
    };

    struct Song
    {
        TempoMap tempo;
        MetreMap metres;

        SongPosition at (std::int64_t sample) const
        {
            SongPosition position;
            auto inBar = 0.0;
            metres.locate (tempo.quarterNotesAt ((double) sample), position.bar, position.metre, inBar);
            position.beatInBar = inBar / position.metre.quarterNotesPerBeat();
            position.bpm = tempo.bpmAt ((double) sample);
            return position;
        }
    };

    /** What Carla 2.5 writes (CarlaPluginLV2.cpp) in every cycle while rolling: an atom:Blank with
        the speed, the frame, the bar from 0, the beat within the bar with its ticks' fraction
        (time:barBeat as the LV2 time extension means it), the whole beat within the bar from 0 as
        time:beat, the metre, the tempo and its ticks per beat. */
    TimeObject carlaPosition (const Song& song, std::int64_t sample)
    {
        const auto at = song.at (sample);
        const auto whole = std::floor (at.beatInBar + 1.0e-9);
        TimeObject object;
        object.blank = true;
        object.fields = { { LV2_TIME__speed, FieldType::Float, 1.0 },
                          { LV2_TIME__frame, FieldType::Long, (double) sample },
                          { LV2_TIME__bar, FieldType::Long, (double) at.bar },
                          { LV2_TIME__barBeat, FieldType::Float, whole + std::max (0.0, at.beatInBar - whole) },
                          { LV2_TIME__beat, FieldType::Double, whole },
                          { LV2_TIME__beatUnit, FieldType::Int, (double) at.metre.beatUnit },
                          { LV2_TIME__beatsPerBar, FieldType::Float, (double) at.metre.beatsPerBar },
                          { LV2_TIME__beatsPerMinute, FieldType::Float, at.bpm },
                          { carlasTicksPerBeat, FieldType::Double, 1920.0 } };
        return object;
    }

    /** What Qtractor 0.9.31 writes (qtractorLv2Plugin::updateTime, from the audio engine's time
        info at the cycle's start): an atom:Object with the frame, the speed, the bar from 0, the
        whole beat within the bar from 1 as time:beat, the whole beats before the bar as
        time:barBeat, the metre and the tempo; only in a cycle where the bar, the beat, the metre,
        the tempo or the speed changed. */
    class QtractorHost
    {
    public:
        explicit QtractorHost (const Song& s) : song (s) {}

        std::vector<TimeObject> positionsFor (const TempoMapHost::Block& block)
        {
            const auto at = song.at (block.transportSample);
            const std::vector<double> changing { (double) at.bar, std::floor (at.beatInBar + 1.0e-9) + 1.0, (double) at.metre.beatUnit,
                                                 (double) at.metre.beatsPerBar, (double) (float) at.bpm };
            if (changing == lastSent)
                return {};

            lastSent = changing;
            TimeObject object;
            object.fields = { { LV2_TIME__frame, FieldType::Long, (double) block.transportSample },
                              { LV2_TIME__speed, FieldType::Float, 1.0 },
                              { LV2_TIME__bar, FieldType::Long, changing[0] },
                              { LV2_TIME__beat, FieldType::Double, changing[1] },
                              { LV2_TIME__barBeat, FieldType::Float, song.metres.beatsBefore (at.bar) },
                              { LV2_TIME__beatUnit, FieldType::Int, changing[2] },
                              { LV2_TIME__beatsPerBar, FieldType::Float, changing[3] },
                              { LV2_TIME__beatsPerMinute, FieldType::Float, at.bpm } };
            return { object };
        }

    private:
        const Song& song;
        std::vector<double> lastSent;
    };

    /** The kicks of the sequencer's channel. */
    std::vector<std::int64_t> kicksOf (const std::vector<NoteOn>& noteOns)
    {
        std::vector<std::int64_t> kicks;
        for (const auto& noteOn : noteOns)
            if (noteOn.note == 36)
                kicks.push_back (noteOn.transportSample);
        return kicks;
    }

    struct HostCase
    {
        const char* name;
        Song song;
        BlockSizes blocks;
        double seconds;
        double rate = sampleRate;
        double bound = 2.0;   // samples
        std::int64_t locateAt = -1, locateTo = 0;   // the transport moved to `locateTo` at the block that starts at `locateAt`

        std::vector<TempoMapHost::Block> hostBlocks() const
        {
            auto played = TempoMapHost (song.tempo).blocks ((std::int64_t) (seconds * rate), blocks.generator());
            if (locateAt >= 0)
                for (auto& block : played)
                    if (block.transportSample >= locateAt)
                        block.transportSample += locateTo - locateAt;
            return played;
        }
    };

    std::vector<HostCase> hostCases()
    {
        const auto rate = sampleRate;
        const auto constant = [] (double bpm, double r = sampleRate) { return TempoMap (r, { { 0.0, bpm } }); };
        const MetreMap fourFour { { { 0, { 4, 4 } } } };

        return {
            { "4/4 at 120 BPM, blocks of 512", { constant (120.0), fourFour }, { 512 }, 20.0 },
            { "4/4 at 150 BPM, blocks of 512", { constant (150.0), fourFour }, { 512 }, 20.0 },
            { "6/8 at 150 BPM, blocks of 512", { constant (150.0), { { { 0, { 6, 8 } } } } }, { 512 }, 20.0 },
            { "7/8 at 131 BPM, blocks of 333", { constant (131.0), { { { 0, { 7, 8 } } } } }, { 333 }, 20.0 },
            { "3/4 at 97 BPM, blocks of 1", { constant (97.0), { { { 0, { 3, 4 } } } } }, { 1 }, 2.5 },
            { "6/8 at 44.1 kHz, blocks of 8192", { constant (125.0, 44100.0), { { { 0, { 6, 8 } } } } }, { 8192 }, 20.0, 44100.0 },
            { "4/4 then 7/8 then 3/4, random blocks", { constant (140.0), { { { 0, { 4, 4 } }, { 2, { 7, 8 } }, { 5, { 3, 4 } } } } },
              { 8192, true }, 20.0 },
            { "120 to 150 BPM at 7.3 s, blocks of 512", { TempoMap (rate, { { 0.0, 120.0 }, { 7.3 * rate, 150.0 } }), fourFour }, { 512 }, 20.0,
              rate, 512.0 * (150.0 / 120.0 - 1.0) + 2.0 },
            { "120 to 150 BPM at a block's start, blocks of 512", { TempoMap (rate, { { 0.0, 120.0 }, { 384000.0, 150.0 } }), fourFour }, { 512 }, 20.0 },
            { "a locate back to 12.52 quarters at 12 s, blocks of 512", { constant (120.0), fourFour }, { 512 }, 20.0, rate, 2.0, 576000, 300512 },
        };
    }
}

// Carla sends its position in every cycle while rolling, with time:beat as the whole beat within
// the bar: every quarter's kick plays once, on its quarter, in any metre and block size.
TEST (Lv2Transport, CarlasPositionsPlayEveryKickOnItsQuarter)
{
    for (const auto& c : hostCases())
    {
        SCOPED_TRACE (c.name);
        SyncedLv2 lv2 (c.blocks.size, c.rate);
        ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();

        const auto blocks = c.hostBlocks();
        const auto kicks = kicksOf (lv2.playObjects (blocks, [&] (const TempoMapHost::Block& block)
        {
            return std::vector<TimeObject> { carlaPosition (c.song, block.transportSample) };
        }));

        expectKicksAt (kicks, quartersPlayed (c.song.tempo, blocks), c.bound);
    }
}

// Qtractor sends its position only when the bar, the beat, the metre or the tempo changes, with
// time:beat as the whole beat within the bar from 1 and time:barBeat as the beats before the bar:
// every quarter's kick plays once, on its quarter; through a tempo ramp (a position every block)
// too.
TEST (Lv2Transport, QtractorsPositionsPlayEveryKickOnItsQuarter)
{
    auto cases = hostCases();
    cases.push_back ({ "ramp 90 to 170 BPM and back, blocks of 512",
                       { TempoMap (sampleRate, { { 0.0, 90.0, true }, { 10.0 * sampleRate, 170.0, true }, { 20.0 * sampleRate, 90.0 } }),
                         { { { 0, { 4, 4 } } } } },
                       { 512 }, 20.0, sampleRate, 4.0 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SyncedLv2 lv2 (c.blocks.size, c.rate);
        ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();

        const auto blocks = c.hostBlocks();
        QtractorHost qtractor (c.song);
        const auto kicks = kicksOf (lv2.playObjects (blocks, [&] (const TempoMapHost::Block& block) { return qtractor.positionsFor (block); }));

        expectKicksAt (kicks, quartersPlayed (c.song.tempo, blocks), c.bound);
    }
}

// Ardour's song of 4/4 for 2 bars, 7/8 for 4, 3/4 for 4, then 4/4, told as bars and their beats
// in every block, located after 20 s back to its start or to a 7/8 bar: every kick after the
// locate plays once on its quarter. A position whose fraction no count can hold (7/8 with the
// ticks rounded to the nearest, k + 0.5) moves the transport at most to the nearest reading.
TEST (Lv2Transport, ALocateLandsOnItsBarAfterAnyChangesOfMetre)
{
    struct Case
    {
        const char* name;
        MetreMap metres;
        double bpm;
        BarBeatCount count;
        std::int64_t locateToBar = -1;   // -1: no locate
    };

    const MetreMap song { { { 0, { 4, 4 } }, { 2, { 7, 8 } }, { 6, { 3, 4 } }, { 10, { 4, 4 } } } };
    const std::vector<Case> cases {
        { "to the start, Ardour's count", song, 125.0, BarBeatCount::ardour, 0 },
        { "to the start, the metre's count", song, 125.0, BarBeatCount::beatsOfMetre, 0 },
        { "to a 7/8 bar, Ardour's count", song, 125.0, BarBeatCount::ardour, 3 },
        { "to a 7/8 bar, the metre's count", song, 125.0, BarBeatCount::beatsOfMetre, 3 },
        { "to a 3/4 bar, Ardour's count", song, 125.0, BarBeatCount::ardour, 7 },
        { "7/8, ticks rounded to the nearest", { { { 0, { 7, 8 } } } }, 131.0, BarBeatCount::ardourTicksToNearest },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const TempoMap map (sampleRate, { { 0.0, c.bpm } });
        SyncedLv2 lv2 (512);
        ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();

        const auto locateTo = c.locateToBar >= 0 ? (std::int64_t) std::llround (map.sampleAt (c.metres.quarterNotesAtBar (c.locateToBar))) : 0;
        const auto blocks = blocksWithLocate (30.0, 512, c.locateToBar >= 0 ? (std::int64_t) (20.0 * sampleRate) : -1, locateTo);
        const auto kicks = kicksOf (lv2.play (blocks, [&] (const TempoMapHost::Block& block)
        {
            return std::optional<TimePosition> (barBeatPosition (map, c.metres, c.count, block.transportSample));
        }));

        expectKicksAt (kicks, quartersPlayed (map, blocks), c.count == BarBeatCount::beatsOfMetre ? 2.0 : 13.0);
    }
}

// A time:Position at a frame inside the block gives the transport from that sample on; the
// samples before it carry the last one on. Ardour writes a second position at a tempo marker
// inside a cycle (120 to 150 BPM at quarter 10, 384 samples into a block); a host may send its
// position half way through every block.
TEST (Lv2Transport, APositionTakesEffectAtItsFrame)
{
    const TempoMap marker (sampleRate, { { 0.0, 120.0 }, { 240000.0, 150.0 } });
    const TempoMap steady (sampleRate, { { 0.0, 120.0 } });
    const MetreMap fourFour { { { 0, { 4, 4 } } } };

    struct Case
    {
        const char* name;
        const TempoMap& map;
        BlockSizes blocks;
        std::function<std::vector<TimeObject> (const TempoMap&, const TempoMapHost::Block&)> positionsOf;
        double bound;
    };

    // A position at the block's start, and one at each tempo marker inside the block.
    const auto atMarkers = [] (auto positionAt)
    {
        return [positionAt] (const TempoMap& map, const TempoMapHost::Block& block)
        {
            std::vector<TimeObject> objects { timeObjectOf (positionAt (map, block.transportSample)) };
            if (block.transportSample < 240000 && block.transportSample + block.numSamples > 240000)
            {
                objects.push_back (timeObjectOf (positionAt (map, 240000)));
                objects.back().frame = (int) (240000 - block.transportSample);
            }
            return objects;
        };
    };
    const auto ardour = [&fourFour] (const TempoMap& map, std::int64_t sample) { return barBeatPosition (map, fourFour, BarBeatCount::ardour, sample); };
    const auto halfWay = [] (const TempoMap& map, const TempoMapHost::Block& block)
    {
        std::vector<TimeObject> objects;
        if (block.transportSample == 0)
            objects.push_back (timeObjectOf (beatPosition (map, 0)));
        objects.push_back (timeObjectOf (beatPosition (map, block.transportSample + block.numSamples / 2)));
        objects.back().frame = block.numSamples / 2;
        return objects;
    };

    const std::vector<Case> cases {
        { "Ardour's marker, bars and beats", marker, { 512 }, atMarkers (ardour), 1.0 },
        { "a marker, beats", marker, { 512 }, atMarkers (beatPosition), 1.0 },
        { "half way, blocks of 512", steady, { 512 }, halfWay, 1.0 },
        { "half way, blocks of 333", steady, { 333 }, halfWay, 1.0 },
        { "half way, blocks of 8192", steady, { 8192 }, halfWay, 1.0 },
        { "half way, random blocks", steady, { 8192, true }, halfWay, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SyncedLv2 lv2 (c.blocks.size);
        ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();

        const auto blocks = TempoMapHost (c.map).blocks ((std::int64_t) (10.0 * sampleRate), c.blocks.generator());
        const auto kicks = kicksOf (lv2.playObjects (blocks, [&] (const TempoMapHost::Block& block) { return c.positionsOf (c.map, block); }));

        expectKicksAt (kicks, quartersPlayed (c.map, blocks), c.bound);
    }
}

// Any number of positions in a block, each the truth at its frame (a position on every frame of
// blocks of 64; 35 in blocks of 512): each takes effect at its frame, so the kicks and the sound
// are those of the transport told once a block (within -100 dB). A position outside the block
// (before its first frame or at or after its end, here one that would locate the transport a
// third of a second on) is not applied to it.
TEST (Lv2Transport, EveryPositionInABlockTakesEffectAtItsFrame)
{
    const TempoMap steady (sampleRate, { { 0.0, 120.0 } });

    struct Case
    {
        const char* name;
        int blockSize;
        std::vector<int> frames;   // of the truth's positions beside the one at 0
        std::vector<int> outside;  // frames outside the block of a position 16,000 samples on
    };

    std::vector<int> everyFrame, thirtyFour;
    for (auto frame = 1; frame < 64; ++frame)
        everyFrame.push_back (frame);
    for (auto frame = 1; frame <= 34; ++frame)
        thirtyFour.push_back (frame * 15);

    const std::vector<Case> cases {
        { "a position on every frame, blocks of 64", 64, everyFrame, {} },
        { "35 positions in blocks of 512", 512, thirtyFour, {} },
        { "a position before and after the block, blocks of 512", 512, {}, { -1, 512, 700 } },
    };

    /** The kicks of the blocks and the main output's two channels, each block with the truth at
        its start and at `frames`, and the positions `outside` it. */
    const auto play = [&] (int blockSize, const std::vector<TempoMapHost::Block>& blocks, const std::vector<int>& frames,
                           const std::vector<int>& outside, std::vector<float>& audio)
    {
        SyncedLv2 lv2 (blockSize);
        EXPECT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();
        std::vector<NoteOn> noteOns;

        for (const auto& block : blocks)
        {
            std::vector<TimeObject> objects;
            for (const auto frame : outside)
                if (frame < 0)
                    objects.push_back (timeObjectOf (beatPosition (steady, block.transportSample + 16000)));
            if (! objects.empty())
                objects.back().frame = -1;

            objects.push_back (timeObjectOf (beatPosition (steady, block.transportSample)));
            for (const auto frame : frames)
            {
                objects.push_back (timeObjectOf (beatPosition (steady, block.transportSample + frame)));
                objects.back().frame = frame;
            }
            for (const auto frame : outside)
            {
                if (frame < 0)
                    continue;
                objects.push_back (timeObjectOf (beatPosition (steady, block.transportSample + 16000)));
                objects.back().frame = frame;
            }

            lv2.plugin.setInput ({}, objects);
            lv2.plugin.run (block.numSamples);

            for (const auto& event : lv2.plugin.getMidiOutput())
                if (event.bytes.size() == 3 && event.bytes[0] == 0x99 && event.bytes[2] > 0)
                    noteOns.push_back ({ block.transportSample + event.position, event.bytes[1] });

            for (size_t channel = 0; channel < 2; ++channel)
            {
                const auto samples = lv2.plugin.audioOutput (channel, block.numSamples);
                audio.insert (audio.end(), samples.begin(), samples.end());
            }
        }

        return kicksOf (noteOns);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto blocks = TempoMapHost (steady).blocks ((std::int64_t) (4.0 * sampleRate), BlockSizes { c.blockSize }.generator());

        std::vector<float> once, split;
        const auto kicksOnce = play (c.blockSize, blocks, {}, {}, once);
        const auto kicks = play (c.blockSize, blocks, c.frames, c.outside, split);

        expectKicksAt (kicksOnce, quartersPlayed (steady, blocks), 0.5);
        expectKicksAt (kicks, quartersPlayed (steady, blocks), 0.5);

        ASSERT_EQ (split.size(), once.size());
        auto signal = 0.0, difference = 0.0;
        for (std::size_t i = 0; i < once.size(); ++i)
        {
            signal += (double) once[i] * once[i];
            difference += ((double) split[i] - once[i]) * ((double) split[i] - once[i]);
        }

        ASSERT_GT (signal, 0.0);
        EXPECT_LT (10.0 * std::log10 (std::max (difference, 1.0e-300) / signal), -100.0);
    }
}

// Blocks of 1 sample through a slow tempo ramp (over 30 s: the tempo moves by less than a
// millionth from one block to the next), a position with the tempo in every block as each host
// writes it (Qtractor's only when the beat or the tempo changes): every kick within 2 samples of
// its quarter (Ardour's within its rounding to 1/1920 of a quarter note).
TEST (Lv2Transport, BlocksOfOneThroughATempoRampPlayEveryKickOnItsQuarter)
{
    const MetreMap fourFour { { { 0, { 4, 4 } } } };
    enum class Host { songPosition, ardour, carla, qtractor };

    for (const auto host : { Host::songPosition, Host::ardour, Host::carla, Host::qtractor })
    {
        for (const auto& [from, to] : { std::pair { 90.0, 170.0 }, std::pair { 170.0, 90.0 } })
        {
            SCOPED_TRACE (testing::Message() << "host " << (int) host << ", " << from << " to " << to << " BPM");
            SyncedLv2 lv2 (1);
            ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();

            const TempoMap map (sampleRate, { { 0.0, from, true }, { 30.0 * sampleRate, to } });
            const Song song { map, fourFour };
            QtractorHost qtractor (song);
            const auto blocks = TempoMapHost (map).blocks ((std::int64_t) (6.0 * sampleRate), [] { return 1; });
            const auto kicks = kicksOf (lv2.playObjects (blocks, [&] (const TempoMapHost::Block& block)
            {
                switch (host)
                {
                    case Host::ardour:       return std::vector<TimeObject> { timeObjectOf (barBeatPosition (map, fourFour, BarBeatCount::ardour, block.transportSample)) };
                    case Host::carla:        return std::vector<TimeObject> { carlaPosition (song, block.transportSample) };
                    case Host::qtractor:     return qtractor.positionsFor (block);
                    case Host::songPosition: break;
                }
                return std::vector<TimeObject> { timeObjectOf (beatPosition (map, block.transportSample)) };
            }));

            expectKicksAt (kicks, quartersPlayed (map, blocks), host == Host::ardour ? 13.0 : 2.0);
        }
    }
}

// Ardour's varispeed: the transport moves at time:speed times the samples, at the map's tempo.
// Every quarter the transport crosses plays once, on the sample where it crosses it, with the
// position in every block or only at the start.
TEST (Lv2Transport, VarispeedPlaysEachQuarterWhereTheTransportCrossesIt)
{
    struct Case
    {
        const char* name;
        double speed;
        bool everyBlock;
        bool barsAndBeats;
        BlockSizes blocks;
    };

    const std::vector<Case> cases {
        { "half speed, every block", 0.5, true, false, { 512 } },
        { "double speed, every block, Ardour's bars and beats", 2.0, true, true, { 333 } },
        { "half speed, on change", 0.5, false, false, { 333 } },
        { "double speed, on change", 2.0, false, false, { 512 } },
        { "double speed, every block, random blocks", 2.0, true, false, { 8192, true } },
    };

    const TempoMap map (sampleRate, { { 0.0, 120.0 } });
    const MetreMap fourFour { { { 0, { 4, 4 } } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SyncedLv2 lv2 (c.blocks.size);
        ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();

        // Blocks in output samples; the transport stands at `speed` times the output sample.
        const auto total = (std::int64_t) (15.0 * sampleRate);
        const auto blocks = TempoMapHost (map).blocks (total, c.blocks.generator());
        const auto kicks = kicksOf (lv2.playObjects (blocks, [&] (const TempoMapHost::Block& block)
        {
            if (! c.everyBlock && block.transportSample > 0)
                return std::vector<TimeObject>();

            const auto transport = (std::int64_t) std::llround (c.speed * (double) block.transportSample);
            auto position = c.barsAndBeats ? barBeatPosition (map, fourFour, BarBeatCount::ardour, transport) : beatPosition (map, transport);
            position.speed = (float) c.speed;
            return std::vector<TimeObject> { timeObjectOf (position) };
        }));

        std::vector<double> expected;
        for (auto quarter = 0.0; map.sampleAt (quarter) / c.speed < (double) total - 0.5; quarter += 1.0)
            expected.push_back (map.sampleAt (quarter) / c.speed);

        expectKicksAt (kicks, expected, c.barsAndBeats ? 13.0 / c.speed + 2.0 : 2.0);
    }
}

// A host that sends its position only when the transport changes, and no tempo: the sequencer
// plays on at the tempo it last played, the host's last (100 BPM) or else the pattern's (122 BPM), moved on
// at the host's time:speed (at 4, a quarter of the interval).
TEST (Lv2Transport, OnChangeWithoutATempoPlaysOnAtTheLastTempo)
{
    const TempoMap map (sampleRate, { { 0.0, 100.0 } });
    const auto total = (std::int64_t) (20.0 * sampleRate);

    struct Case
    {
        bool hostGaveATempo;
        float speed;
    };

    for (const auto& c : { Case { false, 1.0f }, Case { true, 1.0f }, Case { false, 4.0f }, Case { true, 4.0f } })
    {
        const auto hostGaveATempo = c.hostGaveATempo;
        const auto speed = c.speed;
        SCOPED_TRACE (testing::Message() << (hostGaveATempo ? "the host's last tempo" : "the pattern's tempo") << ", speed " << speed);
        SyncedLv2 lv2 (512);
        ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();

        if (hostGaveATempo)
        {
            // Two seconds at 100 BPM with the tempo, then a stop.
            lv2.play (blocksWithLocate (2.0, 512), [&] (const TempoMapHost::Block& block) { return std::optional<TimePosition> (beatPosition (map, block.transportSample)); });
            TimePosition stop;
            stop.speed = 0.0f;
            lv2.play (blocksWithLocate (0.1, 512), [&] (const TempoMapHost::Block&) { return std::optional<TimePosition> (stop); });
        }

        const auto blocks = blocksWithLocate ((double) total / sampleRate, 512);
        const auto kicks = kicksOf (lv2.play (blocks, [&] (const TempoMapHost::Block& block)
        {
            if (block.transportSample > 0)
                return std::optional<TimePosition>();

            auto start = beatPosition (map, 0);
            start.beatsPerMinute.reset();
            start.speed = speed;
            return std::optional<TimePosition> (start);
        }));

        if (kicks.size() < 20)
        {
            ADD_FAILURE() << kicks.size() << " kicks";
            continue;
        }

        const auto interval = (double) (kicks.back() - kicks.front()) / (double) (kicks.size() - 1);
        EXPECT_NEAR (interval, 60.0 * sampleRate / (hostGaveATempo ? 100.0 : 122.0) / speed, 0.05);
        for (std::size_t i = 0; i < kicks.size(); ++i)
            EXPECT_LE (std::abs ((double) kicks[i] - (double) i * interval), 1.0) << "kick " << i;
        EXPECT_EQ (kicks.size(), (std::size_t) std::floor (((double) total - 0.5) / interval) + 1);
    }
}

// A host that sends a position every block whose time:speed says the transport rolls while the
// position stands still, with or without a tempo, or that moves it at a millionth of the speed
// without a tempo: the quarter it stands on plays once, and when the transport rolls on from
// there, every later quarter once, on its sample. 125 BPM: a quarter note is 23,040 samples, 45
// blocks of 512.
TEST (Lv2Transport, ATransportThatStandsStillOrCreepsPlaysEachQuarterOnce)
{
    struct Case
    {
        const char* name;
        int blockSize;
        bool withTempo;
        double stallSpeed;   // time:speed while the position stands still (0: it says 1) or creeps
        int quartersBefore;  // rolled before the stall
    };

    const std::vector<Case> cases {
        { "still at speed 1 with a tempo, from the start", 512, true, 0.0, 0 },
        { "still at speed 1 with a tempo, after four quarters", 512, true, 0.0, 4 },
        { "still at speed 1 without a tempo, after four quarters", 512, false, 0.0, 4 },
        { "speed 1e-6 without a tempo, after four quarters, blocks of 64", 64, false, 1.0e-6, 4 },
    };

    constexpr double quarter = 23040.0;
    constexpr std::int64_t stall = 20 * 23040;   // 9.6 s
    constexpr std::int64_t after = 5 * 23040;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SyncedLv2 lv2 (c.blockSize);
        ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();

        // A block's transport sample is its output sample; the host's transport rolls, stands or
        // creeps, then rolls on from where it stood.
        const auto rolled = (std::int64_t) (c.quartersBefore * quarter);
        const auto total = rolled + stall + after;
        const auto stalls = [&] (std::int64_t output) { return output >= rolled && output < rolled + stall; };
        const auto transportAt = [&] (std::int64_t output)
        {
            if (output < rolled)
                return (double) output;
            if (stalls (output))
                return (double) rolled + c.stallSpeed * (double) (output - rolled);
            return (double) rolled + c.stallSpeed * (double) stall + (double) (output - rolled - stall);
        };

        std::vector<TempoMapHost::Block> blocks;
        for (std::int64_t output = 0; output < total; output += c.blockSize)
            blocks.push_back ({ output, c.blockSize });

        const auto kicks = kicksOf (lv2.playObjects (blocks, [&] (const TempoMapHost::Block& block)
        {
            const auto transport = transportAt (block.transportSample);
            TimeObject object;
            object.fields = { { LV2_TIME__frame, FieldType::Long, std::round (transport) },
                              { LV2_TIME__speed, FieldType::Float, stalls (block.transportSample) && c.stallSpeed > 0.0 ? c.stallSpeed : 1.0 },
                              { LV2_TIME__beat, FieldType::Double, transport / quarter } };
            if (c.withTempo)
                object.fields.push_back ({ LV2_TIME__beatsPerMinute, FieldType::Float, 125.0 });
            return std::vector<TimeObject> { object };
        }));

        std::vector<double> expected;
        for (auto q = 0; q <= c.quartersBefore; ++q)
            expected.push_back (q * quarter);   // the last one where the transport stands, once
        for (auto q = 1; (double) (rolled + stall) + q * quarter < (double) total - 0.5; ++q)
            expected.push_back ((double) (rolled + stall) + q * quarter - c.stallSpeed * (double) stall);

        expectKicksAt (kicks, expected, 1.0);
    }
}

// MusE 4.1, Qtractor 1.1 and later, hosts of the LV2 time extension's own words, and long songs,
// each fed as that host writes it, on program 8: a kick on every quarter note, a snare on every
// other one (a position read whole quarters off moves the snare, not the kicks).

namespace
{
    /** How the notes of one drum fell against the samples where they are due. */
    struct NoteTally
    {
        std::size_t played = 0, due = 0, onTime = 0;   // onTime: each due sample with one note within 2 samples
        double worst = 0.0;                            // the note furthest from its nearest due sample, in samples

        bool holds() const { return played == due && onTime == due; }
    };

    void PrintTo (const NoteTally& t, std::ostream* stream)
    {
        *stream << t.played << " played for " << t.due << " due, " << t.onTime << " within 2 samples, the worst " << t.worst << " samples off";
    }

    NoteTally tallyOf (const std::vector<NoteOn>& noteOns, int note, const std::vector<double>& due)
    {
        NoteTally tally;
        tally.due = due.size();
        std::vector<bool> met (due.size(), false);

        for (const auto& noteOn : noteOns)
        {
            if (noteOn.note != note)
                continue;

            ++tally.played;
            const auto sample = (double) noteOn.transportSample;
            const auto nearest = std::min_element (due.begin(), due.end(), [sample] (double a, double b) { return std::abs (a - sample) < std::abs (b - sample); });
            if (nearest == due.end())
                continue;

            tally.worst = std::max (tally.worst, std::abs (*nearest - sample));

            // A transport located back plays a quarter again: each due sample is met once.
            for (std::size_t i = 0; i < due.size(); ++i)
            {
                if (! met[i] && std::abs (due[i] - sample) <= 2.0)
                {
                    met[i] = true;
                    ++tally.onTime;
                    break;
                }
            }
        }
        return tally;
    }

    /** The kicks and snares of program 8 against the quarters the blocks play: a kick on each, a
        snare on each odd one; where the plug-in counts the quarter notes `offset` on from the
        song's (the host's bars as though their metre had always held), on that count's. */
    void expectProgram8OnItsQuarters (const std::vector<NoteOn>& noteOns, const TempoMap& map, const std::vector<TempoMapHost::Block>& blocks,
                                      double offset = 0.0)
    {
        std::vector<double> quarters, odd;
        for (const auto sample : quartersPlayed (map, blocks, offset))
        {
            quarters.push_back (sample);
            if (std::llround (map.quarterNotesAt (sample) + offset) % 2 == 1)
                odd.push_back (sample);
        }

        const auto kicks = tallyOf (noteOns, kickNote, quarters);
        const auto snares = tallyOf (noteOns, snareNote, odd);
        EXPECT_TRUE (kicks.holds()) << "kicks: " << testing::PrintToString (kicks);
        EXPECT_TRUE (snares.holds()) << "snares: " << testing::PrintToString (snares);
    }

    /** The built LV2 on program 8, following the host's transport. */
    struct Program8
    {
        explicit Program8 (int largestBlock) : synced (largestBlock)
        {
            selected = synced.plugin.getError().isEmpty() && synced.plugin.setProgram (8);
        }

        SyncedLv2 synced;
        bool selected = false;
    };

    /** Blocks of `blockSize` from the transport sample 0, the transport moved to `to` at each
        output sample `at`. */
    std::vector<TempoMapHost::Block> blocksWithLocates (double seconds, const std::function<int()>& sizes,
                                                        const std::vector<std::pair<std::int64_t, std::int64_t>>& locates = {})
    {
        std::vector<TempoMapHost::Block> blocks;
        std::int64_t transport = 0;
        std::size_t next = 0;
        for (std::int64_t played = 0; played < (std::int64_t) (seconds * sampleRate);)
        {
            if (next < locates.size() && played >= locates[next].first)
                transport = locates[next++].second;

            const auto n = sizes();
            blocks.push_back ({ transport, n });
            transport += n;
            played += n;
        }
        return blocks;
    }

    std::function<int()> everyBlockOf (int n) { return [n] { return n; }; }

    /** What MusE 4.1 writes (src/muse/lv2host.cpp, LV2Synth::lv2audio_SendTransport) at the start
        of every cycle while rolling: MusE keeps its tempo in whole microseconds a quarter note and
        turns the frame into ticks of 384 a quarter note rounded down (src/muse/tempo.cpp,
        TempoList::frame2tick; src/muse/pos.h, LargeIntRoundDown); src/muse/sig.cpp,
        SigList::tickValues, gives the bar from 0, the whole beat of the metre and the ticks into
        it. barBeat is that beat plus the ticks over 384, in float; beat the bar times the metre's
        beats now plus the same, in double. Keys in MusE's order, in its atom types. */
    struct MuseHost
    {
        std::int64_t microsecondsPerQuarter;
        MetreMap metres;

        double bpm() const { return 60.0e6 / (double) microsecondsPerQuarter; }
        TempoMap map() const { return TempoMap (sampleRate, { { 0.0, bpm() } }); }

        TimeObject positionAt (std::int64_t frame) const
        {
            const auto tick = frame * 384 * 1000000 / ((std::int64_t) sampleRate * microsecondsPerQuarter);

            // tickValues: through the metres from bar 0, the ticks of each metre's bars.
            std::int64_t regionTick = 0, bar = 0, beat = 0, inBeat = 0;
            Metre metre {};
            for (std::size_t i = 0; i < metres.changes.size(); ++i)
            {
                metre = metres.changes[i].metre;
                const auto ticksPerBeat = (std::int64_t) 384 * 4 / metre.beatUnit;
                const auto ticksPerBar = ticksPerBeat * metre.beatsPerBar;
                const auto isLast = i + 1 == metres.changes.size();
                const auto regionTicks = isLast ? 0 : (metres.changes[i + 1].bar - metres.changes[i].bar) * ticksPerBar;
                if (! isLast && tick - regionTick >= regionTicks)
                {
                    regionTick += regionTicks;
                    continue;
                }
                const auto rest = (tick - regionTick) % ticksPerBar;
                bar = metres.changes[i].bar + (tick - regionTick) / ticksPerBar;
                beat = rest / ticksPerBeat;
                inBeat = rest % ticksPerBeat;
                break;
            }

            const auto z = metre.beatsPerBar;
            TimeObject object;
            object.fields = { { LV2_TIME__frame, FieldType::Long, (double) frame, frame },
                              { LV2_TIME__framesPerSecond, FieldType::Float, sampleRate },
                              { LV2_TIME__speed, FieldType::Float, 1.0 },
                              { LV2_TIME__beatsPerMinute, FieldType::Float, (double) (float) bpm() },
                              { LV2_TIME__beatsPerBar, FieldType::Float, (double) z },
                              { LV2_TIME__beat, FieldType::Double, (double) (bar * z + beat) + (double) inBeat / 384.0 },
                              { LV2_TIME__bar, FieldType::Long, (double) bar, bar },
                              { LV2_TIME__barBeat, FieldType::Float, (double) ((float) beat + (float) inBeat / 384.0f) },
                              { LV2_TIME__beatUnit, FieldType::Int, (double) metre.beatUnit } };
            return object;
        }
    };

    /** What Qtractor 1.1 and later write: src/qtractorAudioEngine.cpp,
        qtractorAudioEngine::updateTimeInfo, at the start of every stride of 64 frames (the last
        of a period shorter), its tick tickFromFrame's lroundf of the frame at 960 a quarter note
        in float (a beat turns up to half a tick early), the bar and the beat from it;
        src/qtractorLv2Plugin.cpp, qtractorLv2Plugin::updateTime, a position at event frame 0 of
        the stride's run() when the speed, bar, beat, metre or tempo changed: the frame through a
        float, the bar from 0, the whole beat within the bar from 1, the whole beats before the
        bar as barBeat. One metre, 4/4. */
    struct Qtractor11Host
    {
        double bpm;

        std::vector<TimeObject> positionsFor (const TempoMapHost::Block& block)
        {
            const auto tickRate = (float) bpm * 960.0f;
            const auto frameRate = 60.0f * (float) sampleRate;
            const auto tick = std::lround ((tickRate * (float) block.transportSample) / frameRate);
            const auto beats = (float) tick / 960.0f;
            const auto bars = (unsigned short) beats / 4;
            const auto beat = (unsigned int) beats - (unsigned int) bars * 4u;
            const auto barBeats = std::trunc (beats) - (float) beat;
            const std::vector<double> changing { (double) bars, (double) beat, 4.0, 4.0, (double) (float) bpm };
            if (changing == lastSent)
                return {};

            lastSent = changing;
            const auto frame = (std::int64_t) (float) block.transportSample;
            TimeObject object;
            object.fields = { { LV2_TIME__frame, FieldType::Long, (double) frame, frame },
                              { LV2_TIME__speed, FieldType::Float, 1.0 },
                              { LV2_TIME__bar, FieldType::Long, (double) bars },
                              { LV2_TIME__beat, FieldType::Double, (double) beat + 1.0 },
                              { LV2_TIME__barBeat, FieldType::Float, (double) barBeats },
                              { LV2_TIME__beatUnit, FieldType::Int, 4.0 },
                              { LV2_TIME__beatsPerBar, FieldType::Float, 4.0 },
                              { LV2_TIME__beatsPerMinute, FieldType::Float, (double) (float) bpm } };
            return { object };
        }

        std::vector<double> lastSent;
    };

    /** A host of the LV2 time extension's own words (lv2/time.lv2/time.ttl): time:beat the song's
        position in beats of time:beatUnit from bar 0's downbeat (eighths in 7/8, halves in 2/2,
        each bar's beats in its own metre), time:barBeat the beat within the bar in beats of the
        metre, the bar from 0, the tempo in quarter notes a minute (as every host read sends it);
        its position rounded down to a grid of `ticks` a quarter note (0: exact); in every block,
        or on change (the first block, a block that does not continue the last); with or without
        the bar and barBeat. */
    struct ExtensionHost
    {
        TempoMap map;
        MetreMap metres;
        int ticks = 0;
        bool everyBlock = true;
        bool withBar = true;

        std::vector<TimeObject> positionsFor (const TempoMapHost::Block& block)
        {
            const auto continues = expected == block.transportSample;
            expected = block.transportSample + block.numSamples;
            if (! everyBlock && continues)
                return {};

            auto quarterNotes = map.quarterNotesAt ((double) block.transportSample);
            if (ticks > 0)
                quarterNotes = std::floor (quarterNotes * ticks + 1.0e-9) / ticks;

            std::int64_t bar = 0;
            Metre metre {};
            auto inBar = 0.0;
            metres.locate (quarterNotes, bar, metre, inBar);
            const auto barBeat = inBar / metre.quarterNotesPerBeat();

            TimeObject object;
            object.fields = { { LV2_TIME__frame, FieldType::Long, (double) block.transportSample, block.transportSample },
                              { LV2_TIME__speed, FieldType::Float, 1.0 } };
            if (withBar)
                object.fields.push_back ({ LV2_TIME__bar, FieldType::Long, (double) bar, bar });
            object.fields.push_back ({ LV2_TIME__beat, FieldType::Double, metres.beatsBefore (bar) + barBeat });
            if (withBar)
                object.fields.push_back ({ LV2_TIME__barBeat, FieldType::Float, barBeat });
            object.fields.push_back ({ LV2_TIME__beatUnit, FieldType::Int, (double) metre.beatUnit });
            object.fields.push_back ({ LV2_TIME__beatsPerBar, FieldType::Float, (double) metre.beatsPerBar });
            object.fields.push_back ({ LV2_TIME__beatsPerMinute, FieldType::Float, map.bpmAt ((double) block.transportSample) });
            return { object };
        }

        std::int64_t expected = -1;
    };

    MetreMap oneMetre (int beatsPerBar, int beatUnit) { return { { { 0, { beatsPerBar, beatUnit } } } }; }

    /** 7/8 and 4/4 bar by bar for 67 bars (66 changes of metre), then 4/4. */
    MetreMap alternatingMetres()
    {
        MetreMap metres;
        for (std::int64_t bar = 0; bar <= 66; ++bar)
            metres.changes.push_back ({ bar, bar % 2 == 0 ? Metre { 7, 8 } : Metre { 4, 4 } });
        return metres;
    }
}

// MusE 4.1's positions, cycle by cycle as it writes them: a tick behind the frame at most, bars
// and beats counted in the metre of now. Every quarter's kick, and every other quarter's snare,
// plays once within 2 samples of its quarter, in any metre, through changes of metre and at 170
// BPM (352,941 microseconds a quarter note).
TEST (Lv2Transport, MusesPositionsPlayEveryQuarterOnItsSample)
{
    struct Case
    {
        const char* name;
        std::int64_t microsecondsPerQuarter;
        MetreMap metres;
        int cycle;
    };

    const std::vector<Case> cases {
        { "4/4 at 120 BPM, cycles of 1024", 500000, oneMetre (4, 4), 1024 },
        { "4/4 at 120 BPM, cycles of 512", 500000, oneMetre (4, 4), 512 },
        { "4/4 at 120 BPM, cycles of 256", 500000, oneMetre (4, 4), 256 },
        { "4/4 at 170 BPM, cycles of 1024", 352941, oneMetre (4, 4), 1024 },
        { "4/4 at 170 BPM, cycles of 256", 352941, oneMetre (4, 4), 256 },
        { "7/8 at 120 BPM, cycles of 1024", 500000, oneMetre (7, 8), 1024 },
        { "7/8 at 120 BPM, cycles of 256", 500000, oneMetre (7, 8), 256 },
        { "6/8 at 120 BPM, cycles of 1024", 500000, oneMetre (6, 8), 1024 },
        { "6/8 at 120 BPM, cycles of 256", 500000, oneMetre (6, 8), 256 },
        { "2/2 at 120 BPM, cycles of 1024", 500000, oneMetre (2, 2), 1024 },
        { "3/8 at 120 BPM, cycles of 256", 500000, oneMetre (3, 8), 256 },
        { "4/4, 7/8 from bar 2, 3/4 from bar 5, cycles of 1024", 500000, { { { 0, { 4, 4 } }, { 2, { 7, 8 } }, { 5, { 3, 4 } } } }, 1024 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Program8 lv2 (c.cycle);
        ASSERT_TRUE (lv2.selected) << lv2.synced.plugin.getError();

        const MuseHost muse { c.microsecondsPerQuarter, c.metres };
        const auto blocks = blocksWithLocates (20.0, everyBlockOf (c.cycle));
        const auto noteOns = lv2.synced.playObjects (blocks, [&] (const TempoMapHost::Block& block)
        {
            return std::vector<TimeObject> { muse.positionAt (block.transportSample) };
        });

        expectProgram8OnItsQuarters (noteOns, muse.map(), blocks);
    }
}

// Qtractor 1.1 and later: plug-ins run in strides of 64 frames, a position at a stride's start
// once a beat, its beat turned by ticks rounded to the nearest (up to half a tick early). Every
// kick plays within 2 samples of its quarter.
TEST (Lv2Transport, QtractorElevensRoundedBeatsPlayEveryKickOnItsQuarter)
{
    struct Case
    {
        const char* name;
        double bpm;
        int period;
    };

    const std::vector<Case> cases {
        { "140 BPM", 140.0, 64 },
        { "97 BPM", 97.0, 64 },
        { "150 BPM, a JACK period of 1000 in strides of 64", 150.0, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Program8 lv2 (64);
        ASSERT_TRUE (lv2.selected) << lv2.synced.plugin.getError();

        auto done = 0;
        const auto strides = [&done, period = c.period]
        {
            const auto n = std::min (64, period - done);
            done = (done + n) % period;
            return n;
        };

        Qtractor11Host qtractor { c.bpm, {} };
        const TempoMap map (sampleRate, { { 0.0, c.bpm } });
        const auto blocks = blocksWithLocates (60.0, strides);
        const auto noteOns = lv2.synced.playObjects (blocks, [&] (const TempoMapHost::Block& block) { return qtractor.positionsFor (block); });

        expectProgram8OnItsQuarters (noteOns, map, blocks);
    }
}

// A host of the LV2 time extension's words: time:beat counts beats of time:beatUnit (eighths in
// x/8, halves in 2/2), every block rounded down to a grid of ticks, or only on change (whole
// beats at a bar's downbeat: beat 4, bar 1, barBeat 0 in 4/4), with or without a bar and barBeat,
// started and located onto bar 1 and other bars: every quarter's kick and every other quarter's
// snare play once within 2 samples of their quarter.
TEST (Lv2Transport, TheExtensionsBeatsOfTheMetrePlayEveryQuarterOnItsSample)
{
    struct Case
    {
        const char* name;
        MetreMap metres;
        double bpm;
        int blockSize;
        int ticks;
        bool everyBlock;
        bool withBar;
        std::vector<std::int64_t> locatesOntoBars {};
    };

    const MetreMap changing { { { 0, { 4, 4 } }, { 2, { 7, 8 } }, { 5, { 3, 4 } } } };
    const std::vector<std::int64_t> bars { 1, 2, 1, 0, 3 };

    const std::vector<Case> cases {
        { "4/4, every block, 960 ticks", oneMetre (4, 4), 120.0, 256, 960, true, true },
        { "2/2, every block, 960 ticks", oneMetre (2, 2), 125.0, 256, 960, true, true },
        { "3/8, every block, 1920 ticks", oneMetre (3, 8), 97.0, 256, 1920, true, true },
        { "6/8, every block, 960 ticks", oneMetre (6, 8), 125.0, 256, 960, true, true },
        { "7/8, every block, 3840 ticks", oneMetre (7, 8), 131.0, 256, 3840, true, true },
        { "4/4, 7/8, 3/4, every block, 960 ticks", changing, 120.0, 256, 960, true, true },
        { "7/8, every block, the beat alone, 960 ticks", oneMetre (7, 8), 120.0, 256, 960, true, false },
        { "4/4, 7/8, 3/4, every block, the beat alone, 1920 ticks", changing, 120.0, 256, 1920, true, false },
        { "6/8, on change", oneMetre (6, 8), 125.0, 512, 0, false, true },
        { "2/2, on change, the beat alone", oneMetre (2, 2), 125.0, 512, 0, false, false },
        { "4/4, on change, located onto bars 1, 2, 1, 0, 3", oneMetre (4, 4), 125.0, 512, 0, false, true, bars },
        { "7/8, on change, located onto bars 1, 2, 1, 0, 3", oneMetre (7, 8), 125.0, 512, 0, false, true, bars },
        { "3/8, every block, located onto bars 1, 2, 1, 0, 3", oneMetre (3, 8), 125.0, 512, 1920, true, true, bars },
        { "4/4, 7/8, 3/4, on change, located onto bars 1, 2, 1, 0, 3", changing, 125.0, 512, 0, false, true, bars },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Program8 lv2 (c.blockSize);
        ASSERT_TRUE (lv2.selected) << lv2.synced.plugin.getError();

        const TempoMap map (sampleRate, { { 0.0, c.bpm } });
        std::vector<std::pair<std::int64_t, std::int64_t>> locates;
        auto at = 3.0;
        for (const auto bar : c.locatesOntoBars)
        {
            locates.emplace_back ((std::int64_t) (at * sampleRate), map.firstSampleAtOrAfter (c.metres.quarterNotesAtBar (bar)));
            at += 3.0;
        }

        ExtensionHost host { map, c.metres, c.ticks, c.everyBlock, c.withBar };
        const auto blocks = blocksWithLocates (c.locatesOntoBars.empty() ? 20.0 : 18.0, everyBlockOf (c.blockSize), locates);
        const auto noteOns = lv2.synced.playObjects (blocks, [&] (const TempoMapHost::Block& block) { return host.positionsFor (block); });

        expectProgram8OnItsQuarters (noteOns, map, blocks);
    }
}

// A song of 7/8 and 4/4 bar by bar (66 changes of metre) at 125 BPM, told as bars and their beats
// in every block (Ardour's count and the metre's): played from the start and located back to bar
// 1 at 130 s, every quarter's kick and every other quarter's snare on its quarter. Played from
// bar 2 or bar 41 by a new instance that never saw the bars before, whose bars tell no song
// position: it plays in the host's bars, every kick on a beat of the host's metre (the quarter
// notes counted from the host's bar as though its metre had always held).
TEST (Lv2Transport, ManyChangesOfMetreAndFirstPositionsPastThemPlayOnTheirQuarters)
{
    struct Case
    {
        const char* name;
        BarBeatCount count;
        double seconds;
        std::int64_t startBar, locateAt, locateToBar;
    };

    const std::vector<Case> cases {
        { "from the start, back to bar 1 at 130 s, Ardour's count", BarBeatCount::ardour, 140.0, 0, (std::int64_t) (130.0 * sampleRate), 1 },
        { "from the start, back to bar 1 at 130 s, the metre's count", BarBeatCount::beatsOfMetre, 140.0, 0, (std::int64_t) (130.0 * sampleRate), 1 },
        { "from bar 2, Ardour's count", BarBeatCount::ardour, 20.0, 2, -1, 0 },
        { "from bar 41, Ardour's count", BarBeatCount::ardour, 20.0, 41, -1, 0 },
        { "from bar 41, the metre's count", BarBeatCount::beatsOfMetre, 20.0, 41, -1, 0 },
    };

    const TempoMap map (sampleRate, { { 0.0, 125.0 } });
    const auto metres = alternatingMetres();
    const auto barSample = [&] (std::int64_t bar) { return map.firstSampleAtOrAfter (metres.quarterNotesAtBar (bar)); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Program8 lv2 (512);
        ASSERT_TRUE (lv2.selected) << lv2.synced.plugin.getError();

        std::vector<std::pair<std::int64_t, std::int64_t>> locates { { 0, barSample (c.startBar) } };
        if (c.locateAt >= 0)
            locates.emplace_back (c.locateAt, barSample (c.locateToBar));

        const auto blocks = blocksWithLocates (c.seconds, everyBlockOf (512), locates);
        const auto noteOns = lv2.synced.play (blocks, [&] (const TempoMapHost::Block& block)
        {
            return std::optional<TimePosition> (barBeatPosition (map, metres, c.count, block.transportSample));
        });

        // The host's bars from the first bar the instance saw, in that bar's metre.
        std::int64_t bar = 0;
        Metre startMetre {};
        auto inBar = 0.0;
        metres.locate (metres.quarterNotesAtBar (c.startBar) + 1.0e-9, bar, startMetre, inBar);
        const auto hostsBars = (double) c.startBar * startMetre.quarterNotesPerBar() - metres.quarterNotesAtBar (c.startBar);
        expectProgram8OnItsQuarters (noteOns, map, blocks, c.locateAt >= 0 ? 0.0 : hostsBars);
    }
}

namespace
{
    namespace dialects = orbo::test::lv2;

    /** A time:Position as a host of the table of dialects writes it, as the atoms on the wire. */
    TimeObject timeObjectOf (const dialects::WrittenPosition& written)
    {
        using Key = dialects::Key;
        using AtomType = dialects::AtomType;

        TimeObject object;
        object.blank = written.blank;
        object.frame = written.eventFrame;

        for (const auto& [field, value] : written.fields)
        {
            const char* key = nullptr;
            switch (field.key)
            {
                case Key::frame:           key = LV2_TIME__frame; break;
                case Key::framesPerSecond: key = LV2_TIME__framesPerSecond; break;
                case Key::speed:           key = LV2_TIME__speed; break;
                case Key::bar:             key = LV2_TIME__bar; break;
                case Key::beat:            key = LV2_TIME__beat; break;
                case Key::barBeat:         key = LV2_TIME__barBeat; break;
                case Key::beatUnit:        key = LV2_TIME__beatUnit; break;
                case Key::beatsPerBar:     key = LV2_TIME__beatsPerBar; break;
                case Key::beatsPerMinute:  key = LV2_TIME__beatsPerMinute; break;
                case Key::ticksPerBeat:    key = carlasTicksPerBeat; break;
                case Key::ardourScale:     key = ardoursScale; break;
            }

            switch (field.type)
            {
                case AtomType::Int:    object.fields.push_back ({ key, FieldType::Int, value }); break;
                case AtomType::Long:   object.fields.push_back ({ key, FieldType::Long, value, (std::int64_t) value }); break;
                case AtomType::Float:  object.fields.push_back ({ key, FieldType::Float, value }); break;
                case AtomType::Double: object.fields.push_back ({ key, FieldType::Double, value }); break;
            }
        }
        return object;
    }

    /** A host of the table playing a song into the built plug-in on program 8 (a new instance's
        blocks from its first, an activation where the song says), and what must come of it. */
    struct DialectCase
    {
        const dialects::HostDialect& host;
        dialects::Playing playing;
        double settles = 1.0;   // quarter notes after a change (the instance's start, an activation, a locate, a
                                // tempo marker) within which a note may lie a tick of the host's grid off
        bool withinHostsRounding = false;   // half a tick of the host's grid more everywhere (its readings tell no more)
        double lateAfterAChange = 0.0;      // samples a note may come late within `settles` after a change
    };

    /** The kicks and snares of program 8 against the quarters the song's rolling blocks play: each
        once, within 2 samples of its quarter (a tick of the host's grid more within `settles`
        quarter notes after a change), none stray, none in a stopped block. */
    void expectProgram8OnTheSongsQuarters (const DialectCase& c, const std::vector<NoteOn>& noteOns, const std::vector<TempoMapHost::Block>& rolling,
                                           const std::vector<std::int64_t>& changes)
    {
        const auto& map = c.playing.song.tempo;
        const auto tick = c.host.ticksPerQuarterNote > 0 ? 1.0 / c.host.ticksPerQuarterNote : 0.0;
        const auto boundAt = [&] (double sample)
        {
            const auto tickSamples = tick * 60.0 / map.bpmAt (sample) * map.sampleRate;
            const auto rounding = c.withinHostsRounding ? 0.5 * tickSamples : 0.0;
            for (const auto change : changes)
                if ((double) change <= sample + 0.5 && map.quarterNotesAt (sample) - map.quarterNotesAt ((double) change) < c.settles)
                    return 2.0 + tickSamples + rounding + c.lateAfterAChange;
            return 2.0 + rounding;
        };

        // A range's first block starts on the first whole sample at or after where the host
        // started, located or activated it: a quarter less than a sample before it may play on
        // its first sample, as a host that rounds its position there says, or not, as an exact one.
        std::vector<double> quarters, optional;
        for (const auto& [first, end] : rangesOf (rolling))
        {
            const auto from = (double) first - 1.0;
            for (auto quarter = std::ceil (map.quarterNotesAt (std::max (0.0, from))); map.sampleAt (quarter) < (double) end - 0.5; quarter += 1.0)
                if (map.sampleAt (quarter) > from)
                    (map.sampleAt (quarter) <= from + 0.5 ? optional : quarters).push_back (map.sampleAt (quarter));
        }

        for (const auto note : { kickNote, snareNote })
        {
            std::vector<double> due;
            for (const auto sample : quarters)
                if (note == kickNote || std::llround (map.quarterNotesAt (sample)) % 2 == 1)
                    due.push_back (sample);

            std::vector<bool> met (due.size(), false);
            std::vector<std::string> faults;
            for (const auto& noteOn : noteOns)
            {
                if (noteOn.note != note)
                    continue;

                const auto sample = (double) noteOn.transportSample;
                auto nearest = due.size();
                for (std::size_t i = 0; i < due.size(); ++i)
                    if (! met[i] && std::abs (due[i] - sample) <= boundAt (due[i]) && (nearest == due.size() || std::abs (due[i] - sample) < std::abs (due[nearest] - sample)))
                        nearest = i;

                const auto mayPlay = std::any_of (optional.begin(), optional.end(), [sample] (double s) { return std::abs (s - sample) <= 1.0; });
                if (nearest == due.size() && ! mayPlay)
                    faults.push_back ("stray at " + std::to_string (noteOn.transportSample));
                else if (nearest < due.size())
                    met[nearest] = true;
            }
            for (std::size_t i = 0; i < due.size(); ++i)
                if (! met[i])
                    faults.push_back ("missing at " + std::to_string (due[i]));

            EXPECT_TRUE (faults.empty()) << c.host.host << ", " << c.playing.name << ": " << (note == kickNote ? "kicks: " : "snares: ")
                                         << faults.size() << " of " << due.size() << " wrong, the first "
                                         << (faults.empty() ? std::string() : faults.front());
        }
    }

    /** Plays a case through the built plug-in as the wrapper's host would: each block's
        time:Position objects as the host writes them, a stopped block where it locates through a
        stop, an activation anew where the song says. */
    void playDialectCase (const DialectCase& c)
    {
        const auto blocks = dialects::blocksOf (c.host, c.playing);
        auto largest = 1;
        for (const auto& block : blocks)
            largest = std::max (largest, block.numSamples);

        Program8 lv2 (largest);
        ASSERT_TRUE (lv2.selected) << lv2.synced.plugin.getError();

        auto host = std::make_unique<dialects::SimulatedHost> (c.host, c.playing.song, c.playing.frameOffset);
        std::vector<NoteOn> noteOns;
        std::vector<TempoMapHost::Block> rolling;
        std::vector<std::int64_t> changes (c.playing.song.tempoMarkers);
        std::int64_t played = 0;
        std::size_t nextActivation = 0;
        std::optional<std::int64_t> expected;

        for (const auto& block : blocks)
        {
            const auto output = played;
            played += block.stopped ? 0 : block.numSamples;
            if (output < c.playing.startsAt)
                continue;

            if (nextActivation < c.playing.activatedAt.size() && output >= c.playing.activatedAt[nextActivation])
            {
                ++nextActivation;
                lv2.synced.plugin.activateAnew();
                host = std::make_unique<dialects::SimulatedHost> (c.host, c.playing.song, c.playing.frameOffset);
                changes.push_back (block.transportSample);
            }

            if (expected != block.transportSample)
                changes.push_back (block.transportSample);
            expected = block.transportSample + (block.stopped ? 0 : block.numSamples);

            std::vector<TimeObject> objects;
            for (const auto& position : host->positionsFor (block.transportSample, block.numSamples, block.stopped))
                objects.push_back (timeObjectOf (position));

            lv2.synced.plugin.setInput ({}, objects);
            lv2.synced.plugin.run (block.numSamples);

            for (const auto& event : lv2.synced.plugin.getMidiOutput())
                if (event.bytes.size() == 3 && event.bytes[0] == 0x99 && event.bytes[2] > 0)
                    noteOns.push_back ({ block.transportSample + (block.stopped ? -1000000000 : event.position), event.bytes[1] });

            if (! block.stopped)
                rolling.push_back ({ block.transportSample, block.numSamples });
        }

        expectProgram8OnTheSongsQuarters (c, noteOns, rolling, changes);
    }
}

// Every host of the table of dialects meeting a song it did not see from its start, fed exactly
// what it writes (fields, atom types, frames, timing) into the built plug-in's run() on program
// 8: a new instance after a tempo change (128 to 136 BPM at bar 2, from bar 3's last quarter),
// a frame that counts from elsewhere (a sixteenth on), an activation anew after a tempo change
// (120 to 150 BPM at bar 9, at bar 10's third quarter). Every quarter's kick and every other
// quarter's snare plays once within 2 samples of its quarter, a rounding host's within its tick
// for a quarter note after the change.
TEST (Lv2Transport, EveryHostPlaysEveryQuarterOnItsSampleWhereverItMeetsTheSong)
{
    using namespace dialects::songs;

    std::vector<DialectCase> cases;
    for (const auto* host : dialects::everyHost)
    {
        const auto sizes = [host] { return host == &dialects::qtractor11 ? dialects::stridesOf (1024) : dialects::every (512); };

        // A host that rounds down to a grid finer than MusE's shows it only where its frame counts
        // the song from its start; elsewhere its readings are taken as rounded to the nearest.
        const auto finerDown = host->ticksPerQuarterNote > 384 && host->rounding == dialects::Rounding::down;
        cases.push_back ({ *host, newAfterATempoChange ("128 to 136 BPM at bar 2, a new instance at bar 3 + 3", steps (128.0, dialects::metre (4, 4), { { 2, 136.0 } }), 15.0, sizes()), 1.0, finerDown });
        cases.push_back ({ *host, frameOffset ("4/4 at 120 BPM, the frame a sixteenth on", { dialects::constant (120.0), dialects::metre (4, 4) }, 6000, sizes()), 1.0, finerDown });
        cases.push_back ({ *host, activatedAfterATempoChange (sizes()), 1.0, finerDown });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.host.host) + ", " + c.playing.name);
        playDialectCase (c);
    }
}

// JUCE 7's own LV2 hosting (every JUCE-based host) writes time:beat and barBeat in quarter notes
// whatever the metre, with and without a bar count; MusE through tempo steps on bar lines and
// locates while rolling (each through a cycle stopped at the target); what hosts of the LV2 time
// extension's words write through the same. Every quarter's kick and every other quarter's snare
// once within 2 samples of its quarter (MusE's within its tick for a quarter note after a step or
// a locate), the quarter located to included.
TEST (Lv2Transport, JucesHostingMusesStepsAndLocatesPlayEveryQuarterOnItsSample)
{
    using namespace dialects::songs;
    using dialects::metre;

    std::vector<DialectCase> cases;
    for (const auto* host : { &dialects::juce7, &dialects::juce7WithoutBars })
    {
        cases.push_back ({ *host, fourFour() });
        cases.push_back ({ *host, at ("3/4 at 133 BPM, blocks of 480", 133.0, metre (3, 4), 480) });
        cases.push_back ({ *host, twoTwo() });
        cases.push_back ({ *host, threeEight() });
        cases.push_back ({ *host, at ("5/8 at 110 BPM, blocks of 256", 110.0, metre (5, 8), 256) });
        cases.push_back ({ *host, sixEight() });
        cases.push_back ({ *host, sevenEight() });
        cases.push_back ({ *host, at ("12/8 at 90 BPM, blocks of 1024", 90.0, metre (12, 8), 1024) });
        cases.push_back ({ *host, ramp() });
        cases.push_back ({ *host, tempoStepAtABlock() });
    }

    cases.push_back ({ dialects::muse, tempoSteps ("120, 150, 100, 160 BPM on bar lines, blocks of 1024", 1024) });
    cases.push_back ({ dialects::muse, tempoSteps ("120, 150, 100, 160 BPM on bar lines, blocks of 512", 512) });
    cases.push_back ({ dialects::muse, locatesWhileRolling ("4/4, blocks of 1024, locates onto quarters and between them", metre (4, 4), 1024) });
    cases.push_back ({ dialects::muse, locatesWhileRolling ("7/8, blocks of 512, locates onto quarters and between them", metre (7, 8), 512) });
    cases.push_back ({ dialects::extensionsWordsEveryBlock, tempoSteps ("120, 150, 100, 160 BPM on bar lines, blocks of 512", 512) });
    cases.push_back ({ dialects::qtractor, tempoSteps ("120, 150, 100, 160 BPM on bar lines, a first period of 300, then 1024", 1024, 300) });
    cases.push_back ({ dialects::ardourEveryCycle, locatesWhileRolling ("4/4, blocks of 1024, locates onto quarters and between them", metre (4, 4), 1024) });
    cases.push_back ({ dialects::carla, locatesWhileRolling ("6/8, blocks of 512, locates onto quarters and between them", metre (6, 8), 512) });
    // Qtractor says that its transport ran a cycle further after a locate only at its next beat,
    // whose kick is due by then: it plays at that cycle's start.
    cases.push_back ({ dialects::qtractorLocating, locatesWhileRolling ("4/4, blocks of 1024, locates onto quarters and between them", metre (4, 4), 1024),
                       1.5, false, 1024.0 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.host.host) + ", " + c.playing.name);
        playDialectCase (c);
    }
}

// A host's dialect is read from its first position, as its shape tells it: JUCE's hosting met
// inside a tempo ramp in every metre, past a change of metre it never saw (a new instance, or a
// locate from bar 1), and on a quarter inside a bar of eighths, with and without a bar count;
// Ardour's export from the bar where the metre changed, the instance new while the transport
// stood there. Every quarter's kick and every other quarter's snare once within 2 samples of its
// quarter, where the VST3, told the same, plays them.
TEST (Lv2Transport, EveryHostsDialectIsKnownFromItsFirstPosition)
{
    using namespace dialects::songs;

    std::vector<DialectCase> cases;
    for (const auto* host : { &dialects::juce7, &dialects::juce7WithoutBars })
    {
        auto songs = newInstancesInsideRamps();
        for (auto& playing : newInsideBarsOfEighths())
            songs.push_back (std::move (playing));
        for (auto& playing : pastAnUnseenChangeOfMetre ("4/4, 3/4 from bar 4: a new instance at quarter 20", "4/4, 3/4 from bar 4: located from bar 1 to quarter 20", { 3, 4 }))
            songs.push_back (std::move (playing));
        for (auto& playing : pastAnUnseenChangeOfMetre ("4/4, 7/8 from bar 4: a new instance at quarter 20", "4/4, 7/8 from bar 4: located from bar 1 to quarter 20", { 7, 8 }))
            songs.push_back (std::move (playing));

        for (auto& playing : songs)
            cases.push_back ({ *host, std::move (playing) });
    }

    cases.push_back ({ dialects::ardourEveryCycle, exportFromAChangeOfMetre() });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.host.host) + ", " + c.playing.name);
        playDialectCase (c);
    }
}

namespace
{
    /** What JUCE 7's LV2 hosting writes for a play head's position (writeTimeInfoToPort): at frame
        0, the speed, then what the play head gives of the frame, the bar, the quarter notes since
        the bar, the position in quarter notes, the metre and the tempo. */
    TimeObject jucesPositionOf (const juce::AudioPlayHead::PositionInfo& info)
    {
        using Type = TimeField::Type;
        TimeObject object;
        object.fields.push_back ({ LV2_TIME__speed, Type::Float, info.getIsPlaying() ? 1.0 : 0.0 });
        if (const auto samples = info.getTimeInSamples())
            object.fields.push_back ({ LV2_TIME__frame, Type::Long, (double) *samples, *samples });
        if (const auto bar = info.getBarCount())
            object.fields.push_back ({ LV2_TIME__bar, Type::Long, (double) *bar, *bar });
        if (const auto beat = info.getPpqPosition())
        {
            if (const auto barStart = info.getPpqPositionOfLastBarStart())
                object.fields.push_back ({ LV2_TIME__barBeat, Type::Float, *beat - *barStart });
            object.fields.push_back ({ LV2_TIME__beat, Type::Double, *beat });
        }
        if (const auto metre = info.getTimeSignature())
        {
            object.fields.push_back ({ LV2_TIME__beatUnit, Type::Int, (double) metre->denominator });
            object.fields.push_back ({ LV2_TIME__beatsPerBar, Type::Float, (double) metre->numerator });
        }
        if (const auto bpm = info.getBpm())
            object.fields.push_back ({ LV2_TIME__beatsPerMinute, Type::Float, *bpm });
        return object;
    }
}

// A JUCE-based host's loop whose points fall between samples: it ends each turn on the first whole
// sample at or after the loop end and starts the next at the loop start, saying so only by the
// position it gives (LV2 carries no loop points), the loop start's own or that of the first whole
// sample past it. Each turn plays the loop start's kick once, on the turn's first sample, and the
// loop's other quarters; the loop end's quarter never.
TEST (Lv2Transport, AJucesHostsLoopBetweenSamplesPlaysTheLoopStartOnceATurn)
{
    struct Case { double bpm, startPPQ, endPPQ; bool wholeSampleClock; };
    std::vector<Case> cases;
    for (const auto bpm : { 97.0, 101.0, 113.0, 133.0, 141.0, 157.0 })
        for (const auto wholeSampleClock : { false, true })
        {
            cases.push_back ({ bpm, 4.0, 8.0, wholeSampleClock });
            cases.push_back ({ bpm, 3.0, 10.0, wholeSampleClock });
        }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.bpm << " BPM, a loop from quarter " << c.startPPQ << " to " << c.endPPQ
                                         << (c.wholeSampleClock ? ", the host's clock in whole samples" : ", the turn at the loop start's position"));
        TempoMapHost host (TempoMap (sampleRate, { { 0.0, c.bpm } }));
        host.loop = TempoMapHost::Loop { c.startPPQ, c.endPPQ };
        const auto& map = host.map;

        constexpr int turns = 12;
        const auto loopStart = map.firstSampleAtOrAfter (c.startPPQ);
        const auto turnSamples = map.firstSampleAtOrAfter (c.endPPQ) - loopStart;
        const auto total = loopStart + turns * turnSamples;
        const auto blocks = host.blocks (total, [] { return 512; });

        // The turns after the first pass: each from the block that starts at the loop start.
        Program8 lv2 (512);
        ASSERT_TRUE (lv2.selected) << lv2.synced.plugin.getError();
        std::vector<std::vector<double>> kicksOfTurn;
        for (const auto& block : blocks)
        {
            host.setBlock (block);
            auto info = *host.getPosition();
            const auto startsTurn = block.transportSample == loopStart && ! (kicksOfTurn.empty() && block.transportSample == 0);
            if (startsTurn && &block != &blocks.front())
            {
                kicksOfTurn.emplace_back();
                if (! c.wholeSampleClock)
                    info.setPpqPosition (c.startPPQ);
            }

            lv2.synced.plugin.setInput ({}, { jucesPositionOf (info) });
            lv2.synced.plugin.run (block.numSamples);
            for (const auto& event : lv2.synced.plugin.getMidiOutput())
                if (event.bytes.size() == 3 && event.bytes[0] == 0x99 && event.bytes[2] > 0 && event.bytes[1] == kickNote && ! kicksOfTurn.empty())
                    kicksOfTurn.back().push_back ((double) (block.transportSample + event.position));
        }

        EXPECT_EQ (kicksOfTurn.size(), (std::size_t) turns - 1);
        const auto quartersATurn = (std::size_t) (c.endPPQ - c.startPPQ);
        for (std::size_t turn = 0; turn < kicksOfTurn.size(); ++turn)
        {
            const auto& kicks = kicksOfTurn[turn];
            EXPECT_EQ (kicks.size(), quartersATurn) << "turn " << turn + 1 << ", the first kick at quarter " << (kicks.empty() ? -1.0 : map.quarterNotesAt (kicks.front()))
                                                    << ", the last at " << (kicks.empty() ? -1.0 : map.quarterNotesAt (kicks.back()));
            for (std::size_t q = 0; q < quartersATurn && kicks.size() == quartersATurn; ++q)
                EXPECT_LE (std::abs (map.sampleAt (c.startPPQ + (double) q) - kicks[q]), 1.0) << "turn " << turn + 1 << ", quarter " << c.startPPQ + (double) q;
        }
    }
}

namespace
{
    /** A time:Position as Qtractor 0.9.31 writes it (qtractorLv2Plugin::updateTime). */
    TimeObject qtractorsObject (const dialects::RecordedPosition& position, double bpm)
    {
        TimeObject object;
        object.fields = { { LV2_TIME__frame, FieldType::Long, (double) position.frame, position.frame },
                          { LV2_TIME__speed, FieldType::Float, position.speed },
                          { LV2_TIME__bar, FieldType::Long, (double) position.bar, position.bar },
                          { LV2_TIME__beat, FieldType::Double, position.beat },
                          { LV2_TIME__barBeat, FieldType::Float, position.barBeat },
                          { LV2_TIME__beatUnit, FieldType::Int, (double) position.beatUnit },
                          { LV2_TIME__beatsPerBar, FieldType::Float, position.beatsPerBar },
                          { LV2_TIME__beatsPerMinute, FieldType::Float, bpm } };
        return object;
    }

}

// Qtractor 0.9.31 through changes of metre at 120 BPM, fed to the built plug-in period by period
// as it was recorded (4/4 for 4 bars, 7/8 for 4, then 3/4; 4/4 for 2 bars then 7/8; then 5/4,
// in both shapes it sends; 4/4, 7/8 and 3/4): its beats of 2^32, its beats (and in some runs its
// bars) numbered after a change as though every bar had the metre of now, at the periods' starts
// as it sent them. Every quarter's kick and every other
// quarter's snare once, within 2 samples of its quarter.
TEST (Lv2Transport, QtractorsChangesOfMetreLeaveEveryQuarterOnItsSample)
{
    struct Recording
    {
        const char* song;
        const std::vector<dialects::RecordedPosition>& positions;
        std::vector<std::int64_t> cycleStarts;
    };

    for (const auto& recording : { Recording { "4/4, 7/8 and 3/4 at 120 BPM, as recorded", dialects::qtractorAcrossChangesOfMetre,
                                               dialects::cyclesAfterAStoppedOne (dialects::qtractorAcrossChangesOfMetre) },
                                   Recording { "4/4, then 7/8 at 120 BPM, as recorded", dialects::qtractorFourFourThenSevenEight,
                                               dialects::qtractorFourFourThenSevenEightCycleStarts },
                                   Recording { "4/4, then 5/4 at 120 BPM, as recorded", dialects::qtractorFourFourThenFiveFour,
                                               dialects::qtractorFourFourThenFiveFourCycleStarts },
                                   Recording { "4/4, 7/8, then 3/4 at 120 BPM, as recorded", dialects::qtractorFourFourSevenEightThreeFour,
                                               dialects::qtractorFourFourSevenEightThreeFourCycleStarts },
                                   Recording { "4/4, then 5/4 at 120 BPM, the bars renumbered in 5/4, as recorded", dialects::qtractorIntoFiveFourBarsRenumbered,
                                               dialects::qtractorIntoFiveFourBarsRenumberedCycleStarts } })
    {
        const DialectCase c { dialects::qtractor, { recording.song, { dialects::constant (120.0), dialects::metre (4, 4) }, dialects::every (1024), 0.0 } };
        Program8 lv2 (1024);
        ASSERT_TRUE (lv2.selected) << lv2.synced.plugin.getError();

        std::vector<NoteOn> noteOns;
        std::vector<TempoMapHost::Block> rolling;
        std::size_t next = 0;
        std::int64_t frame = 0;   // the transport's
        auto rolls = false;

        for (auto cycle = recording.cycleStarts.front(); next < recording.positions.size(); cycle += 1024)
        {
            std::vector<TimeObject> objects;
            if (recording.cycleStarts[next] == cycle)
            {
                const auto& position = recording.positions[next++];
                objects.push_back (qtractorsObject (position, 120.0));
                frame = position.frame;
                rolls = position.speed != 0.0;
            }

            lv2.synced.plugin.setInput ({}, objects);
            lv2.synced.plugin.run (1024);

            for (const auto& event : lv2.synced.plugin.getMidiOutput())
                if (event.bytes.size() == 3 && event.bytes[0] == 0x99 && event.bytes[2] > 0)
                    noteOns.push_back ({ rolls ? frame + event.position : -1000000000, event.bytes[1] });

            if (rolls)
            {
                rolling.push_back ({ frame, 1024 });
                frame += 1024;
            }
        }

        expectProgram8OnTheSongsQuarters (c, noteOns, rolling, {});
    }
}

// The host's MIDI beside a time:Position on every frame (blocks of 64): each event is processed
// once, in the part that holds its frame, whether a position lies on its frame or not (one before
// the block in the first part, one after it in the last, each limited to the block). One the host
// sent out of order, after an event of a later part, goes to the part the walk has reached, at its
// start: a part's MIDI is in the order of frames, so it comes first there. Blocks in three parts
// show each event's offset in its part; in a block in one part (a position at its start alone)
// each keeps its frame. The positions are read as ever: every kick on its quarter.
TEST (Lv2Transport, MidiBesidePositionsOnEveryFrameGoesToThePartOfItsFrame)
{
    const TempoMap steady (sampleRate, { { 0.0, 120.0 } });
    constexpr int blockSize = 64;

    // In the host's order, each a controller (3 on channel 16, which the plug-in does not send) whose value is its index.
    const std::vector<int> frames { -3, 0, 5, 20, 40, 12, 63, 70, 30 };
    std::vector<TimedMidi> sent;
    for (std::size_t i = 0; i < frames.size(); ++i)
        sent.push_back ({ frames[i], { 0xbf, 3, (juce::uint8) i } });

    // What the block sends on, as (frame, value), in order.
    using Sent = std::vector<std::pair<int, int>>;
    const Sent split { { 0, 0 }, { 0, 1 }, { 5, 2 }, { 20, 3 }, { 40, 5 }, { 40, 4 }, { 63, 8 }, { 63, 6 }, { 63, 7 } };
    const Sent threeParts { { 0, 0 }, { 0, 1 }, { 5, 2 }, { 16, 5 }, { 20, 3 }, { 40, 4 }, { 48, 8 }, { 63, 6 }, { 63, 7 } };
    const Sent onePart { { 0, 0 }, { 0, 1 }, { 5, 2 }, { 12, 5 }, { 20, 3 }, { 30, 8 }, { 40, 4 }, { 63, 6 }, { 63, 7 } };

    SyncedLv2 lv2 (blockSize);
    ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();
    const auto blocks = TempoMapHost (steady).blocks ((std::int64_t) (4.0 * sampleRate), BlockSizes { blockSize }.generator());
    std::vector<NoteOn> noteOns;

    for (std::size_t b = 0; b < blocks.size(); ++b)
    {
        const auto& block = blocks[b];
        const auto kind = b % 5 == 0 ? "in one part" : b % 5 == 1 ? "in parts from 0, 16 and 48" : "a position on every frame";
        std::vector<int> positionFrames { 0 };
        if (b % 5 == 1)
            positionFrames = { 0, 16, 48 };
        for (auto frame = 1; b % 5 > 1 && frame < blockSize; ++frame)
            positionFrames.push_back (frame);

        std::vector<TimeObject> positions;
        for (const auto frame : positionFrames)
        {
            positions.push_back (timeObjectOf (beatPosition (steady, block.transportSample + frame)));
            positions.back().frame = frame;
        }

        lv2.plugin.setInput (sent, positions);
        lv2.plugin.run (block.numSamples);

        Sent controllers;
        for (const auto& event : lv2.plugin.getMidiOutput())
        {
            if (event.bytes.size() == 3 && event.bytes[0] == 0xbf && event.bytes[1] == 3)
                controllers.push_back ({ event.position, event.bytes[2] });
            else if (event.bytes.size() == 3 && event.bytes[0] == 0x99 && event.bytes[2] > 0)
                noteOns.push_back ({ block.transportSample + event.position, event.bytes[1] });
        }

        ASSERT_EQ (controllers, b % 5 == 0 ? onePart : b % 5 == 1 ? threeParts : split) << "block " << b << ", " << kind;
    }

    expectKicksAt (kicksOf (noteOns), quartersPlayed (steady, blocks), 0.5);
}

// Qtractor 0.9.31's loops, fed to the built plug-in period by period as it was recorded: a loop over
// a change of metre ending on a quarter (once with Qtractor rewriting its map in 7/8 on the way),
// one ending in the middle of a beat, one ending on an eighth of 7/8 where no step sounds, and a
// one-bar loop in 7/8, each wrap told a period late (its
// frame already inside the loop). Each period's transport is where Qtractor's frames say (a period
// before a jump is left out: where the transport wrapped inside it no message tells). Every
// quarter's kick within 2 samples of it; the loop start's, which the wrap's frame lies less than a
// period past, once: at the wrap's first sample (as late as Qtractor tells it), or where the loop
// ends on a quarter, the kick the period before played on the wrap's sample; no kick where no
// quarter lies.
TEST (Lv2Transport, QtractorsLateLoopWrapsPlayTheLoopStartOnce)
{
    struct Recording
    {
        const char* song;
        const std::vector<dialects::RecordedPosition>& positions;
        const std::vector<std::int64_t>& cycleStarts;
        TempoMap tempo;
    };

    const std::vector<Recording> recordings {
        { "a loop over bars 2 to 4, 4/4 then 7/8", dialects::qtractorLoopAcrossSevenEight, dialects::qtractorLoopAcrossSevenEightCycleStarts, TempoMap (sampleRate, { { 0.0, 120.0 } }) },
        { "a loop from bar 2 to bar 3 beat 2.5", dialects::qtractorLoopEndingMidBeat, dialects::qtractorLoopEndingMidBeatCycleStarts, TempoMap (sampleRate, { { 0.0, 120.0 } }) },
        { "a loop from quarter 4 to 11.5, 4/4 then 7/8 (its end on an eighth)", dialects::qtractorLoopToAnEighthOfSevenEight,
          dialects::qtractorLoopToAnEighthOfSevenEightCycleStarts, TempoMap (sampleRate, { { 0.0, 120.0 } }) },
        { "a loop over the third bar of a song in 7/8", dialects::qtractorLoopOverABarOfSevenEight, dialects::qtractorLoopOverABarOfSevenEightCycleStarts,
          TempoMap (sampleRate, { { 0.0, 120.0 } }) },
        { "a loop over bars 2 to 4, 4/4 then 7/8, the map rewritten in 7/8 in the third pass", dialects::qtractorLoopAcrossSevenEightItsMapRewritten,
          dialects::qtractorLoopAcrossSevenEightItsMapRewrittenCycleStarts, TempoMap (sampleRate, { { 0.0, 120.0 } }) },
    };

    for (const auto& recording : recordings)
    {
        SCOPED_TRACE (recording.song);
        Program8 lv2 (1024);
        ASSERT_TRUE (lv2.selected) << lv2.synced.plugin.getError();

        struct Period
        {
            std::int64_t stream, frame;
            bool rolls, told, certain = true;
        };
        std::vector<Period> periods;
        std::vector<std::pair<std::int64_t, int>> noteOns;   // stream sample, note
        std::size_t next = 0;

        for (auto cycle = recording.cycleStarts.front(); next < recording.positions.size(); cycle += 1024)
        {
            std::vector<TimeObject> objects;
            auto period = periods.empty() ? Period { cycle, 0, false, false } : Period { cycle, periods.back().frame + (periods.back().rolls ? 1024 : 0), periods.back().rolls, false };
            if (recording.cycleStarts[next] == cycle)
            {
                const auto& position = recording.positions[next];
                objects.push_back (qtractorsObject (position, 120.0));
                ++next;
                if (! periods.empty() && position.frame != period.frame)
                    periods.back().certain = false;
                period = { cycle, position.frame, position.speed != 0.0, true };
            }

            lv2.synced.plugin.setInput ({}, objects);
            lv2.synced.plugin.run (1024);
            for (const auto& event : lv2.synced.plugin.getMidiOutput())
                if (event.bytes.size() == 3 && event.bytes[0] == 0x99 && event.bytes[2] > 0 && event.bytes[1] == kickNote)
                    noteOns.push_back ({ cycle + event.position, event.bytes[1] });
            periods.push_back (period);
        }

        // The kicks due, each between two stream samples: every quarter in a rolling period whose
        // frames the next period continues, within 2 samples; at a jump, a quarter its frame lies
        // less than a period past, once, from the period before (where the wrap may have put a
        // step of the old turn on its sample) to the jump's first sample.
        std::vector<std::pair<double, double>> due;
        for (std::size_t i = 0; i < periods.size(); ++i)
        {
            const auto& p = periods[i];
            if (! p.rolls || ! p.certain)
                continue;

            const auto jumped = i > 0 && periods[i - 1].rolls && periods[i - 1].frame + 1024 != p.frame && p.told;
            const auto from = jumped ? (double) p.frame - 1024.0 : (double) p.frame - 0.5;
            for (auto q = std::ceil (recording.tempo.quarterNotesAt (std::max (0.0, from))); recording.tempo.sampleAt (q) < (double) p.frame + 1024.0 - 0.5; q += 1.0)
            {
                const auto sample = recording.tempo.sampleAt (q);
                if (sample <= from)
                    continue;
                if (sample < (double) p.frame)
                    due.push_back ({ (double) p.stream - 1024.0, (double) p.stream + 2.0 });
                else
                    due.push_back ({ (double) p.stream + sample - (double) p.frame - 2.0, (double) p.stream + sample - (double) p.frame + 2.0 });
            }
        }

        // The periods before a jump tell nothing: a kick there is no stray.
        const auto uncertain = [&periods] (std::int64_t stream)
        {
            return std::any_of (periods.begin(), periods.end(), [stream] (const Period& p) { return ! p.certain && stream >= p.stream && stream < p.stream + 1024; });
        };

        std::vector<bool> met (due.size(), false);
        std::vector<std::string> faults;
        for (const auto& [stream, note] : noteOns)
        {
            auto found = due.size();
            for (std::size_t i = 0; i < due.size() && found == due.size(); ++i)
                if (! met[i] && (double) stream >= due[i].first && (double) stream <= due[i].second)
                    found = i;
            if (found < due.size())
                met[found] = true;
            else if (! uncertain (stream))
                faults.push_back ("stray at " + std::to_string (stream));
        }
        for (std::size_t i = 0; i < due.size(); ++i)
            if (! met[i])
                faults.push_back ("missing from " + std::to_string (due[i].first));

        EXPECT_TRUE (faults.empty()) << faults.size() << " of " << due.size() << " kicks wrong, the first " << (faults.empty() ? std::string() : faults.front());
    }
}

namespace
{
    /** What the built plug-in plays through Ardour 7.3's recorded runs, each position as Ardour
        writes it (its own scale key last): the note-ons on the sequencer's channel at their
        transport samples (far before the song's start while the transport stands), and the blocks
        that rolled. */
    struct ArdourReplay
    {
        std::vector<NoteOn> noteOns;
        std::vector<TempoMapHost::Block> rolling;
    };

    ArdourReplay replayArdour (Lv2Instance& plugin, const std::vector<dialects::ArdourRuns>& recorded)
    {
        ArdourReplay replay;
        std::int64_t frame = 0;
        auto rolls = false;

        for (const auto& runs : recorded)
        {
            for (auto i = 0; i < runs.times; ++i)
            {
                std::vector<TimeObject> objects;
                if (i == 0 && runs.reactivatedBefore)
                    plugin.activateAnew();

                if (i == 0 && runs.position.has_value())
                {
                    const auto& p = *runs.position;
                    objects.push_back (TimeObject { { { LV2_TIME__frame, FieldType::Long, (double) p.frame, p.frame },
                                                      { LV2_TIME__speed, FieldType::Float, p.speed },
                                                      { LV2_TIME__barBeat, FieldType::Float, p.barBeat },
                                                      { LV2_TIME__bar, FieldType::Long, (double) p.bar, p.bar },
                                                      { LV2_TIME__beatUnit, FieldType::Int, (double) p.beatUnit },
                                                      { LV2_TIME__beatsPerBar, FieldType::Float, p.beatsPerBar },
                                                      { LV2_TIME__beatsPerMinute, FieldType::Float, p.beatsPerMinute },
                                                      { ardoursScale, FieldType::Float, 1.0 } } });
                    frame = p.frame;
                    rolls = p.speed != 0.0f;
                }

                plugin.setInput ({}, objects);
                plugin.run (runs.numFrames);
                for (const auto& event : plugin.getMidiOutput())
                    if (event.bytes.size() == 3 && event.bytes[0] == 0x99 && event.bytes[2] > 0)
                        replay.noteOns.push_back ({ rolls ? frame + event.position : -1000000000, event.bytes[1] });

                if (rolls)
                {
                    replay.rolling.push_back ({ frame, (int) runs.numFrames });
                    frame += runs.numFrames;
                }
            }
        }

        return replay;
    }
}

// Debian's Ardour 7.3 exporting from the bar where the metre changes, and rolling across the change,
// fed to the built plug-in run by run as it was recorded (at 48 and 96 kHz): a plug-in added while
// the transport stood at or after the change hears no bar of the old metre, and plays in Ardour's
// bars (from bar 5 of 4/4 after four of 7/8, its quarters and the song's fall on the same samples
// here); one that rolls across the change hears its bar of 7/8 first. Every quarter's kick and every
// other quarter's snare once within 2 samples of the song's quarter, none while the transport stands.
TEST (Lv2Transport, ArdoursExportFromAChangeOfMetrePlaysOnItsBeats)
{
    for (const auto* recording : { &dialects::exportFromAChangeOfMetre, &dialects::exportFromAChangeOfMetreAt96k, &dialects::rollAcrossAChangeOfMetre })
    {
        const TempoMap tempo (recording->sampleRate, { { 0.0, recording->bpm } });
        const DialectCase c { dialects::ardourEveryCycle, { "as recorded", { tempo, dialects::metre (4, 4) }, dialects::every (1024), 0.0 } };
        SCOPED_TRACE (testing::Message() << recording->sampleRate << " Hz, " << recording->bpm << " BPM, from frame " << recording->rangeStart);

        SyncedLv2 lv2 (1024, recording->sampleRate);
        ASSERT_TRUE (lv2.plugin.getError().isEmpty() && lv2.plugin.setProgram (8)) << lv2.plugin.getError();

        const auto replay = replayArdour (lv2.plugin, recording->runs);
        expectProgram8OnTheSongsQuarters (c, replay.noteOns, replay.rolling, {});
    }
}

// Debian's Ardour 7.3 at 96 kHz in periods of 256 through steps of its tempo from 133.33 down to 97.5
// BPM, fed to the built plug-in run by run as it was recorded (a new instance 4 quarters before the
// step). Before the step a position comes every cycle: every kick within 2 samples of Ardour's
// quarter. After it one comes about once a beat, rounded to the nearest 1/1920 of a quarter: the
// transport lies no further from Ardour's beats than that rounding lets a position lie (half a
// tick, 15.4 samples), wherever the step fell in its cycle. Every quarter's kick once, and a snare
// on every other quarter.
TEST (Lv2Transport, ArdoursStepsDownOfTheTempoLeaveEveryKickWithinItsRounding)
{
    for (const auto& step : dialects::ardourTempoStepsDown)
    {
        SCOPED_TRACE (step.name);
        SyncedLv2 lv2 (256, step.sampleRate);
        ASSERT_TRUE (lv2.plugin.getError().isEmpty() && lv2.plugin.setProgram (8)) << lv2.plugin.getError();

        const auto noteOns = replayArdour (lv2.plugin, step.runs).noteOns;

        // Each kick and snare against the quarter nearest it; each quarter due once (snares on the odd ones).
        const auto halfATick = step.sampleRate * 60.0 / 97.5 / 1920.0 / 2.0;
        const auto& quarters = step.quarterSamples;
        std::vector<int> kicks (quarters.size()), snares (quarters.size());
        for (const auto& noteOn : noteOns)
        {
            if (noteOn.note != kickNote && noteOn.note != snareNote)
                continue;
            const auto nearest = std::min_element (quarters.begin(), quarters.end(), [&noteOn] (std::int64_t a, std::int64_t b)
                                                   { return std::abs (a - noteOn.transportSample) < std::abs (b - noteOn.transportSample); });
            const auto q = (std::size_t) (nearest - quarters.begin());
            // The new instance's first quarter rests on one reading, rounded as the others.
            const auto bound = *nearest > step.stepSample || q == 0 ? halfATick : 2.0;
            EXPECT_LE ((double) std::abs (noteOn.transportSample - *nearest), bound)
                << (noteOn.note == kickNote ? "kick" : "snare") << " of quarter " << step.firstQuarter + (std::int64_t) q << " at " << noteOn.transportSample
                << ", " << noteOn.transportSample - *nearest << " samples from Ardour's";
            ++(noteOn.note == kickNote ? kicks : snares)[q];
        }

        // A new instance past changes of metre it never saw plays in Ardour's bars: its snares on
        // every other quarter, whichever.
        for (std::size_t q = 0; q < quarters.size(); ++q)
        {
            EXPECT_EQ (kicks[q], 1) << "quarter " << step.firstQuarter + (std::int64_t) q;
            if (q > 0)
            {
                EXPECT_EQ (snares[q] + snares[q - 1], 1) << "quarters " << step.firstQuarter + (std::int64_t) q - 1 << " and " << step.firstQuarter + (std::int64_t) q;
            }
        }
    }
}
