// The built plug-ins on a DAW's musical time, through JUCE's VST3 and LV2 hosting: a tempo map
// whose changes fall inside blocks, positions rounded to a tick grid, a pre-roll block, and (VST3
// only: LV2 carries no loop points) a loop with its points, rendered as fast as the machine goes.
// The default program plays a kick on every quarter note; each must sound once, near its place on
// the tempo map.

#include "HostedPlugin.h"
#include "Lv2Instance.h"
#include "TempoMapHost.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace
{
    using namespace orbo::test::host;
    using orbo::test::TempoMap;
    using orbo::test::TempoMapHost;

    /** A kick as the host sees it: where on the transport, and how far into the render. */
    struct Kick
    {
        std::int64_t transportSample;
        std::int64_t outputSample;
    };

    /** Renders the blocks, each at its place on the host's transport; returns the kicks on the
        MIDI output. */
    std::vector<Kick> playKicks (juce::AudioPluginInstance& instance, TempoMapHost& host, const std::vector<TempoMapHost::Block>& blocks)
    {
        std::vector<Kick> kicks;
        juce::AudioBuffer<float> buffer (2, 1 << 16);
        juce::MidiBuffer midi;
        std::int64_t output = 0;
        instance.setPlayHead (&host);

        for (const auto& block : blocks)
        {
            host.setBlock (block);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, block.numSamples);
            view.clear();
            midi.clear();
            instance.processBlock (view, midi);

            for (const auto offset : drumNoteOns (midi, kickNote))
                kicks.push_back ({ block.transportSample + offset, output + offset });

            output += block.numSamples;
        }

        instance.setPlayHead (nullptr);
        return kicks;
    }

    /** Renders `totalSamples` through the host's blocks; returns the kicks on the MIDI output. */
    std::vector<Kick> playKicks (juce::AudioPluginInstance& instance, TempoMapHost& host, std::int64_t totalSamples,
                                 const std::function<int()>& blockSizes, std::int64_t firstSample = 0)
    {
        return playKicks (instance, host, host.blocks (totalSamples, blockSizes, firstSample));
    }

    class HostTime : public testing::TestWithParam<FormatUnderTest>
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> loadSynced (int largestBlock) { return orbo::test::host::loadSynced (loader, GetParam(), largestBlock); }

        PluginLoader loader;
    };
}

// Tempo maps that change inside blocks, the host giving each block's exact position and its tempo
// there: every kick once, none further from its beat than the block's tempo change explains.
TEST_P (HostTime, EveryKickPlaysOnceThroughATempoMap)
{
    struct Case { double slow, fast, secondsPerChange; int block; };
    for (const auto& c : { Case { 120.0, 140.0, 1.37, 512 }, Case { 100.0, 170.0, 2.3, 1024 }, Case { 120.0, 160.0, 0.91, 2048 } })
    {
        SCOPED_TRACE (testing::Message() << c.slow << "/" << c.fast << " bpm, blocks of " << c.block);
        auto instance = loadSynced (c.block);
        ASSERT_NE (instance, nullptr);

        const auto total = (std::int64_t) (180.0 * sampleRate);
        TempoMapHost host (TempoMap::alternating (sampleRate, c.slow, c.fast, c.secondsPerChange * sampleRate, (double) total));
        orbo::test::StepTally tally (host.map, 1.0);
        for (const auto& kick : playKicks (*instance, host, total, [&c] { return c.block; }))
            tally.noteOnAt ((double) kick.transportSample);

        EXPECT_NEAR (tally.count, tally.stepsUpTo (host.map.quarterNotesAt ((double) total)), 1);
        EXPECT_LE (tally.worstOffset, c.block * (c.fast / c.slow - 1.0) + 1.0);
    }
}

// A host that leaves the tempo out of its positions (VST3 without kTempoValid, LV2 without
// time:beatsPerMinute), at a constant tempo and through ramps: every kick once, within a sample of
// where the same positions with their tempo put it.
TEST_P (HostTime, PositionsWithoutATempoPlayAtTheTempoTheyMoveAt)
{
    struct Case { const char* name; TempoMap map; int block; };
    const Case cases[] = {
        { "140 bpm, blocks of 512", TempoMap (sampleRate, { { 0.0, 140.0 } }), 512 },
        { "90 bpm, blocks of 1024", TempoMap (sampleRate, { { 0.0, 90.0 } }), 1024 },
        { "ramps 80 to 180 and back, blocks of 512",
          TempoMap (sampleRate, { { 0.0, 80.0, true }, { 30.0 * sampleRate, 180.0, true }, { 60.0 * sampleRate, 80.0 } }), 512 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto total = (std::int64_t) (60.0 * sampleRate);
        std::vector<Kick> kicks[2];

        for (const auto givesTempo : { true, false })
        {
            auto instance = loadSynced (c.block);
            ASSERT_NE (instance, nullptr);
            TempoMapHost host (c.map);
            host.givesTempo = givesTempo;
            kicks[givesTempo ? 0 : 1] = playKicks (*instance, host, total, [&c] { return c.block; });
        }

        const auto& [withTempo, withoutTempo] = kicks;
        EXPECT_NEAR ((double) withTempo.size(), std::floor (c.map.quarterNotesAt ((double) total)) + 1.0, 1.0);
        ASSERT_EQ (withoutTempo.size(), withTempo.size());
        for (std::size_t i = 0; i < withTempo.size(); ++i)
            EXPECT_LE (std::abs (withoutTempo[i].transportSample - withTempo[i].transportSample), 1) << "kick " << i;
    }
}

// A host that rounds its positions to 1/1920 of a quarter note, at several tempi and block sizes,
// beginning with a pre-roll block of four samples before the transport's start (as Ardour exports):
// every kick once, and from the second bar on the sample nearest its beat, give or take one.
TEST_P (HostTime, APositionRoundedToATickGridPlaysEveryKickOnceOnItsBeat)
{
    struct Case { double bpm; int block; };
    for (const auto& c : { Case { 141.0, 1024 }, Case { 97.0, 256 }, Case { 120.0, 512 } })
    {
        SCOPED_TRACE (testing::Message() << c.bpm << " bpm, blocks of " << c.block);
        auto instance = loadSynced (c.block);
        ASSERT_NE (instance, nullptr);

        TempoMapHost host (TempoMap (sampleRate, { { 0.0, c.bpm } }));
        host.ticksPerQuarterNote = 1920;
        const auto total = (std::int64_t) (120.0 * sampleRate);
        auto first = true;
        const auto kicks = playKicks (*instance, host, total, [&] { return std::exchange (first, false) ? 4 : c.block; }, -4);

        const auto expected = (std::size_t) std::floor (host.map.quarterNotesAt ((double) total - 4.0)) + 1;
        const auto halfATick = sampleRate * 60.0 / c.bpm / 1920.0 / 2.0;
        ASSERT_EQ (kicks.size(), expected);
        for (std::size_t beat = 0; beat < kicks.size(); ++beat)
        {
            const auto settled = beat >= 4;
            EXPECT_LE (std::abs ((double) kicks[beat].transportSample - host.map.sampleAt ((double) beat)), settled ? 1.0 : halfATick + 1.0) << "beat " << beat;
        }
    }
}

// A count-in before the song's start, the host telling it in time alone (a negative time in
// samples with the tempo and the metre, no musical position: VST3 without kProjectTimeMusicValid,
// JUCE's LV2 hosting without a beat), and with its musical position too: no kick before the song's
// start, quarter 0's on its sample, every later quarter's once on its sample.
TEST_P (HostTime, ACountInPlaysNothingBeforeTheSongsStart)
{
    struct Case { double bpm, countInQuarters; int block; bool givesMusicalPosition; };
    for (const auto& c : { Case { 120.0, 4.0, 512, false }, Case { 97.0, 2.5, 441, false }, Case { 141.0, 1.0, 1024, false },
                           Case { 120.0, 4.0, 512, true } })
    {
        SCOPED_TRACE (testing::Message() << c.bpm << " bpm, a count-in of " << c.countInQuarters << " quarters, blocks of " << c.block
                                         << (c.givesMusicalPosition ? ", with the musical position" : ", in time alone"));
        auto instance = loadSynced (c.block);
        ASSERT_NE (instance, nullptr);

        TempoMapHost host (TempoMap (sampleRate, { { 0.0, c.bpm } }));
        host.givesMusicalPosition = c.givesMusicalPosition;
        const auto start = -(std::int64_t) std::llround (c.countInQuarters * 60.0 / c.bpm * sampleRate);
        const auto kicks = playKicks (*instance, host, 8 * (std::int64_t) sampleRate - start, [&c] { return c.block; }, start);

        ASSERT_FALSE (kicks.empty());
        EXPECT_EQ (kicks.front().transportSample, 0) << "the first kick, " << kicks.front().outputSample << " samples into the count-in";
        ASSERT_EQ (kicks.size(), (std::size_t) std::floor (host.map.quarterNotesAt (8.0 * sampleRate - 1.0)) + 1);
        for (std::size_t beat = 0; beat < kicks.size(); ++beat)
            EXPECT_LE (std::abs ((double) kicks[beat].transportSample - host.map.sampleAt ((double) beat)), 0.5001) << "beat " << beat;
    }
}

// Ardour tells an LV2 plug-in its position as a bar and the beat within it (rounded to 1/1920 of
// a quarter note), with no beat count, at the start of every block; the tempo map alternates 120
// and 140 BPM, changing inside blocks. Every kick plays once, near its beat.
TEST (HostLv2Position, ABarAndItsBeatAsArdourGivesThemPlayEveryKickOnce)
{
    constexpr int block = 1024;
    Lv2Instance plugin (juce::File (VINTOR_LV2_BUNDLE), VINTOR_LV2_URI, sampleRate, block);
    ASSERT_TRUE (plugin.getError().isEmpty()) << plugin.getError();
    plugin.setParameter (VINTOR_LV2_URI ":syncTransportWithHost", 1.0f);

    const auto total = (std::int64_t) (150.0 * sampleRate);
    TempoMapHost host (TempoMap::alternating (sampleRate, 120.0, 140.0, 6.17 * sampleRate, (double) total));
    orbo::test::StepTally tally (host.map, 1.0);

    for (const auto& b : host.blocks (total, [] { return block; }))
    {
        const auto quarterNotes = std::round (host.map.quarterNotesAt ((double) b.transportSample) * 1920.0) / 1920.0;
        TimePosition position;
        position.frame = b.transportSample;
        position.bar = (std::int64_t) std::floor (quarterNotes / 4.0);
        position.barBeat = (float) (quarterNotes - 4.0 * (double) position.bar);
        position.beatsPerMinute = (float) host.map.bpmAt ((double) b.transportSample);
        plugin.setInput ({}, position);
        plugin.run (b.numSamples);

        for (const auto& event : plugin.getMidiOutput())
            if (event.bytes.size() == 3 && event.bytes[0] == 0x99 && event.bytes[1] == 36 && event.bytes[2] > 0)
                tally.noteOnAt ((double) (b.transportSample + event.position));
    }

    EXPECT_NEAR (tally.count, tally.stepsUpTo (host.map.quarterNotesAt ((double) total)), 1);
    EXPECT_LE (tally.worstOffset, block * (140.0 / 120.0 - 1.0) + 13.0);
}

// The built LV2 given time:Position objects with the beat and no tempo, at the start of every
// block: every kick once, on the sample nearest its beat.
TEST (HostLv2Position, APositionWithoutATempoPlaysEveryKickOnceOnItsBeat)
{
    constexpr int block = 1024;
    for (const auto bpm : { 170.0, 100.0 })
    {
        SCOPED_TRACE (testing::Message() << bpm << " bpm");
        Lv2Instance plugin (juce::File (VINTOR_LV2_BUNDLE), VINTOR_LV2_URI, sampleRate, block);
        ASSERT_TRUE (plugin.getError().isEmpty()) << plugin.getError();
        plugin.setParameter (VINTOR_LV2_URI ":syncTransportWithHost", 1.0f);

        const auto total = (std::int64_t) (60.0 * sampleRate);
        const TempoMap map (sampleRate, { { 0.0, bpm } });
        std::vector<std::int64_t> kicks;

        for (std::int64_t sample = 0; sample < total; sample += block)
        {
            TimePosition position;
            position.frame = sample;
            position.beat = map.quarterNotesAt ((double) sample);
            position.bar = (std::int64_t) std::floor (*position.beat / 4.0);
            position.barBeat = (float) (*position.beat - 4.0 * (double) position.bar);
            position.beatsPerMinute.reset();
            plugin.setInput ({}, position);
            plugin.run ((int) std::min<std::int64_t> (block, total - sample));

            for (const auto& event : plugin.getMidiOutput())
                if (event.bytes.size() == 3 && event.bytes[0] == 0x99 && event.bytes[1] == 36 && event.bytes[2] > 0)
                    kicks.push_back (sample + event.position);
        }

        ASSERT_EQ (kicks.size(), (std::size_t) std::floor (map.quarterNotesAt ((double) (total - 1))) + 1);
        for (std::size_t beat = 0; beat < kicks.size(); ++beat)
            EXPECT_LE (std::abs ((double) kicks[beat] - map.sampleAt ((double) beat)), 0.5001) << "beat " << beat;
    }
}

// A one-bar loop whose turns the host ends on the first whole sample at or after the bar line,
// giving its loop points through VST3: four kicks a turn, the downbeat once, at the turn's start,
// with and without noise on the positions, wherever the host puts its loop end, and with no tempo.
TEST (HostLoop, TheDownbeatPlaysOnceATurn)
{
    struct Case { double bpm, noise; bool endOnItsSample; bool givesTempo = true; };
    for (const auto& c : { Case { 141.0, 0.0, false }, Case { 141.0, 0.0, true }, Case { 133.0, 0.49, false }, Case { 120.0, 0.3, true },
                           Case { 141.0, 0.0, false, false } })
    {
        SCOPED_TRACE (testing::Message() << c.bpm << " bpm, noise " << c.noise << (c.endOnItsSample ? ", loop end on its sample" : "")
                                         << (c.givesTempo ? "" : ", no tempo"));
        PluginLoader loader;
        auto instance = loadSynced (loader, vst3(), 512);
        ASSERT_NE (instance, nullptr);

        TempoMapHost host (TempoMap (sampleRate, { { 0.0, c.bpm } }));
        host.loop = TempoMapHost::Loop { 0.0, 4.0 };
        host.positionNoiseSamples = c.noise;
        host.loopEndOnItsSample = c.endOnItsSample;
        host.givesTempo = c.givesTempo;

        constexpr int turns = 50;
        const auto turnSamples = host.map.firstSampleAtOrAfter (4.0);
        const auto kicks = playKicks (*instance, host, turns * turnSamples, [] { return 512; });

        ASSERT_EQ (kicks.size(), 4u * turns);
        for (std::size_t i = 0; i < kicks.size(); ++i)
        {
            const auto beat = (double) (i % 4);
            EXPECT_LE (std::abs ((double) kicks[i].transportSample - host.map.sampleAt (beat)), 1.0) << "kick " << i;
            EXPECT_EQ (kicks[i].outputSample / turnSamples, (std::int64_t) i / 4) << "kick " << i;
        }
    }
}

// A VST3 host that says it plays while its position stands still for two seconds on a quarter,
// with and without its tempo: that quarter's kick plays once, and when the transport rolls on
// from there, every later one on its sample.
TEST (HostStill, AQuarterPlaysOnceWhileThePositionStandsOnIt)
{
    for (const auto givesTempo : { true, false })
    {
        SCOPED_TRACE (givesTempo ? "with the tempo" : "without a tempo");
        PluginLoader loader;
        auto instance = loadSynced (loader, vst3(), 480);
        ASSERT_NE (instance, nullptr);

        TempoMapHost host (TempoMap (sampleRate, { { 0.0, 120.0 } }));
        host.givesTempo = givesTempo;

        // Four quarters rolled (24,000 samples each), two seconds on the fifth, two rolling on.
        std::vector<TempoMapHost::Block> blocks;
        for (std::int64_t output = 0; output < 288000; output += 480)
            blocks.push_back ({ output < 96000 ? output : std::max<std::int64_t> (96000, output - 96000), 480 });

        std::vector<std::int64_t> kicks;
        for (const auto& kick : playKicks (*instance, host, blocks))
            kicks.push_back (kick.outputSample);

        const std::vector<std::int64_t> expected { 0, 24000, 48000, 72000, 96000, 216000, 240000, 264000 };
        EXPECT_EQ (kicks, expected);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostTime, testing::Values (vst3(), lv2()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
