#include "MessageLoop.h"
#include "core/SettablePlayHead.h"

#include "core/VintorPluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
    /** A plug-in instance with a pattern of its own: the Kick on step 1 and the Snare on step 5 of
        pattern A (a sixteenth is 6000 samples at 120 beats per minute and 48 kHz). It starts from
        the Init program, since the default preset brings a beat of its own. */
    struct PlayingPlugin
    {
        PlayingPlugin()
        {
            orbo::test::runMessageLoop (50);
            processor.setCurrentProgram (0);
            orbo::test::runMessageLoop (50);
            auto& tracks = dependencies().sequencerState.getSequence().patterns.getObjects()[0]->tracks.getObjects();
            tracks[0]->steps.getObjects()[0]->isEnabled = true;
            tracks[2]->steps.getObjects()[4]->isEnabled = true;
            orbo::test::runMessageLoop (50);

            processor.setPlayHead (&host);
            host.info.setBpm (120.0);
            host.info.setIsPlaying (true);
            processor.prepareToPlay (48000.0, blockSize);
        }

        orbo::vintor::DependencyManager& dependencies() { return processor.getDependencies(); }

        /** Renders `samples` from the transport's start; returns the main pair's left channel and
            collects the note-ons with their absolute sample positions. */
        std::vector<float> render (int samples)
        {
            std::vector<float> left;
            for (int start = 0; start < samples; start += blockSize)
            {
                host.info.setPpqPosition (start / 24000.0);
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                processor.processBlock (buffer, midi);

                for (const auto event : midi)
                    if (event.getMessage().isNoteOn())
                        noteOns.push_back ({ start + event.samplePosition, event.getMessage().getNoteNumber() });

                left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            }
            return left;
        }

        static float peak (const std::vector<float>& samples, int from, int to)
        {
            float result = 0.0f;
            for (int i = from; i < to; ++i)
                result = std::max (result, std::abs (samples[(size_t) i]));
            return result;
        }

        static constexpr int blockSize = 480;
        VintorPluginProcessor processor;
        orbo::test::SettablePlayHead host;
        std::vector<std::pair<int, int>> noteOns;
    };
}

TEST (PluginPlaysPattern, OnTheHostTransportTheNotesLeaveAsMidiAndSoundTheDrums)
{
    PlayingPlugin plugin;
    *plugin.dependencies().parameters.syncTransportWithHost = true;

    const auto left = plugin.render (30000);
    const auto latency = plugin.processor.getLatencySamples();

    EXPECT_EQ (plugin.noteOns, (std::vector<std::pair<int, int>> { { 0, 36 }, { 24000, 40 } }));
    EXPECT_LT (PlayingPlugin::peak (left, 0, latency), 1.0e-3f);         // only the oversampler's pre-ringing before the Kick
    EXPECT_GT (PlayingPlugin::peak (left, latency, latency + 2000), 0.1f);
}

TEST (PluginPlaysPattern, OnItsOwnTransportTheDrumsPlayWithoutTheHost)
{
    PlayingPlugin plugin;
    plugin.host.info.setIsPlaying (false);   // the host is stopped; the plug-in's own transport runs
    plugin.dependencies().manualPlayHead.transportPlay (true);

    const auto left = plugin.render (30000);

    ASSERT_EQ (plugin.noteOns.size(), 2u);
    EXPECT_EQ (plugin.noteOns[0], (std::pair<int, int> { 0, 36 }));
    EXPECT_EQ (plugin.noteOns[1].second, 40);
    EXPECT_GT (PlayingPlugin::peak (left, 0, 2000), 0.1f);
}

namespace
{
    /** A plug-in instance playing a program on the host's transport at 48 kHz, without
        oversampling (only its MIDI is looked at). */
    struct SyncedPlugin
    {
        explicit SyncedPlugin (const juce::String& programName)
        {
            orbo::test::runMessageLoop (50);
            for (int index = 0; index < processor.getNumPrograms(); ++index)
                if (processor.getProgramName (index) == programName)
                    processor.setCurrentProgram (index);
            orbo::test::runMessageLoop (50);

            auto& dependencies = processor.getDependencies();
            *dependencies.parameters.syncTransportWithHost = true;
            dependencies.settings.oversamplingFactor = orbo::AtomicWrapper<int> (0);

            host.info.setBpm (120.0);
            host.info.setIsPlaying (true);
            processor.setPlayHead (&host);
            processor.prepareToPlay (48000.0, 1024);
        }

        /** Every step of every track of the active pattern on, each with a roll of 1/32 strokes
            over a quarter note. */
        void fillPattern()
        {
            auto& sequence = processor.getDependencies().sequencerState.getSequence();
            for (const auto& track : sequence.patterns.getObjects()[(size_t) sequence.activePatternIndex.load()]->tracks.getObjects())
                for (const auto& step : track->steps.getObjects())
                {
                    step->isEnabled = true;
                    step->rollDurationPPQ = 1.0;
                }
            orbo::test::runMessageLoop (50);
        }

        /** One stretch of the host's transport: `samples` samples from sample `from`. */
        struct Stretch
        {
            std::int64_t from;
            std::int64_t samples;
        };

        /** Plays the stretches one after the other, in blocks that `nextBlockSize` chooses, each
            block's position off by `noise()` samples; returns every MIDI event the plug-in sends,
            at its transport sample (the block's exact start plus its offset). */
        std::vector<std::pair<std::int64_t, std::string>> play (std::initializer_list<Stretch> stretches,
                                                                const std::function<int()>& nextBlockSize,
                                                                const std::function<double()>& noise = [] { return 0.0; })
        {
            std::vector<std::pair<std::int64_t, std::string>> events;
            juce::MidiBuffer midi;

            for (const auto& stretch : stretches)
                for (auto sample = stretch.from; sample < stretch.from + stretch.samples;)
                {
                    const auto length = (int) std::min<std::int64_t> (nextBlockSize(), stretch.from + stretch.samples - sample);
                    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), length);

                    const auto samplesPerBeat = 48000.0 * 60.0 / host.info.getBpm().orFallback (120.0);
                    host.info.setPpqPosition (((double) sample + noise()) / samplesPerBeat);
                    midi.clear();
                    processor.processBlock (block, midi);

                    for (const auto metadata : midi)
                        events.emplace_back (sample + metadata.samplePosition,
                                             juce::String::toHexString (metadata.data, metadata.numBytes).toStdString());
                    sample += length;
                }

            return events;
        }

        static std::vector<std::int64_t> kicks (const std::vector<std::pair<std::int64_t, std::string>>& events)
        {
            std::vector<std::int64_t> samples;
            for (const auto& [sample, bytes] : events)
                if (bytes.rfind ("99 24", 0) == 0)
                    samples.push_back (sample);
            return samples;
        }

        VintorPluginProcessor processor;
        orbo::test::SettablePlayHead host;
        juce::AudioBuffer<float> buffer { 2, 65536 };
    };

    std::function<int()> blocksOf (int size) { return [size] { return size; }; }
}

// Hosts compute positions from tempo maps in floating point, and some round them to their own
// tick grid: with the position off by up to a thousandth of a sample, or by up to 0.3 samples,
// either way, three minutes of a program play every note once at its sample, at any block size.
TEST (PluginPlaysPattern, AHostPositionOffByLessThanHalfASamplePlaysEveryStepOnce)
{
    SyncedPlugin reference ("H 1 Easy 4-4");
    constexpr std::int64_t threeMinutes = 180 * 48000;
    const auto expected = reference.play ({ { 0, threeMinutes } }, blocksOf (512));

    const auto kicks = SyncedPlugin::kicks (expected);
    ASSERT_EQ (kicks.size(), 360u);
    for (std::size_t i = 0; i < kicks.size(); ++i)
        ASSERT_EQ (kicks[i], (std::int64_t) i * 24000);

    for (const auto noise : { 0.001, 0.3 })
        for (const auto blocks : { 64, 512, 0 })
        {
            SCOPED_TRACE (testing::Message() << "off by up to " << noise << " samples, blocks of " << (blocks > 0 ? blocks : -1));
            std::mt19937 random (17);
            std::uniform_int_distribution<int> oddSizes (1, 1000);
            std::uniform_real_distribution<double> offset (-noise, noise);

            SyncedPlugin plugin ("H 1 Easy 4-4");
            const auto played = plugin.play ({ { 0, threeMinutes } },
                                             [&] { return blocks > 0 ? blocks : oddSizes (random); },
                                             [&] { return offset (random); });
            EXPECT_EQ (played, expected);
        }
}

// A position that moves further than the last block could have carried the transport, beyond what
// a host's rounding explains (a 960th of a quarter note, 25 samples here), is a jump, and the
// plug-in plays from there: a host loop plays its steps again on every turn, a locate back over a
// step plays it again, a locate forward over one leaves it out.
TEST (PluginPlaysPattern, ALoopOrALocatePlaysFromWhereTheHostWent)
{
    std::mt19937 random (23);
    std::uniform_real_distribution<double> offset (-0.3, 0.3);
    const auto noise = [&] { return offset (random); };

    SyncedPlugin once ("H 1 Easy 4-4"), looped ("H 1 Easy 4-4");
    const auto turn = once.play ({ { 0, 96000 } }, blocksOf (480), noise);
    ASSERT_EQ (SyncedPlugin::kicks (turn), (std::vector<std::int64_t> { 0, 24000, 48000, 72000 }));

    auto threeTurns = turn;
    threeTurns.insert (threeTurns.end(), turn.begin(), turn.end());
    threeTurns.insert (threeTurns.end(), turn.begin(), turn.end());
    EXPECT_EQ (looped.play ({ { 0, 96000 }, { 0, 96000 }, { 0, 96000 } }, blocksOf (480), noise), threeTurns);

    SyncedPlugin back ("H 1 Easy 4-4"), forward ("H 1 Easy 4-4");
    EXPECT_EQ (SyncedPlugin::kicks (back.play ({ { 0, 24005 }, { 23950, 1000 } }, blocksOf (7), noise)),
               (std::vector<std::int64_t> { 0, 24000, 24000 }));
    EXPECT_EQ (SyncedPlugin::kicks (forward.play ({ { 0, 23990 }, { 24050, 30000 } }, blocksOf (7), noise)),
               (std::vector<std::int64_t> { 0, 48000 }));
}

// The sequencer plays the tempi hosts offer, 1 to 1000 beats per minute. At the fastest, a block
// of 65,536 samples plays the busiest pattern exactly as blocks of 512 do; beyond the range (a
// tempo of 1e6 would make a pass a few samples long) and at broken tempi it rests.
TEST (PluginPlaysPattern, TheBusiestPatternPlaysUpToAThousandBeatsPerMinuteAndRestsBeyond)
{
    SyncedPlugin shortBlocks ("Init"), longBlock ("Init");
    for (auto* plugin : { &shortBlocks, &longBlock })
    {
        plugin->fillPattern();
        plugin->host.info.setBpm (1000.0);
    }

    const auto expected = shortBlocks.play ({ { 0, 65536 } }, blocksOf (512));
    EXPECT_GT (expected.size(), 5000u);
    EXPECT_EQ (longBlock.play ({ { 0, 65536 } }, blocksOf (65536)), expected);

    for (const auto bpm : { 1.0e6, 1.0e300, 0.5, 1.0e-300, (double) NAN })
    {
        SyncedPlugin resting ("Init");
        resting.fillPattern();
        resting.host.info.setBpm (bpm);
        EXPECT_TRUE (resting.play ({ { 0, 65536 }, { 65536, 65536 * 3 } }, blocksOf (65536)).empty()) << bpm << " bpm";
    }
}
