// The odd calls that real hosts make: blocks of 0 samples (a validator's first call, an LV2 host
// opening the editor), single samples, blocks longer than prepared, and buffers with fewer channels
// than the layout. Each runs through the whole plug-in while a pattern plays and notes arrive.

#include "MessageLoop.h"
#include "core/SettablePlayHead.h"

#include "core/VintorPluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
    constexpr double hostSampleRate = 48000.0;
    constexpr int preparedBlockSize = 256;
    constexpr int samplesPerQuarter = 24000; // 120 beats per minute at 48 kHz

    /** One host call: `numSamples` samples of `numChannels` channels. An inserted call neither
        advances the host's transport nor counts towards the rendered output. */
    struct Call
    {
        int numSamples;
        int numChannels = 2;
        bool inserted = false;
    };

    /** A plug-in playing a pattern on the host's transport (Kick on step 1, Snare on step 3,
        Cymbal on step 6) while the host also sends notes of its own. */
    class HostedPlugin
    {
    public:
        explicit HostedPlugin (int oversamplingExponent)
        {
            orbo::test::runMessageLoop (20);
            processor.setCurrentProgram (0);
            orbo::test::runMessageLoop (20);

            auto& dependencies = processor.getDependencies();
            auto& tracks = dependencies.sequencerState.getSequence().patterns.getObjects()[0]->tracks.getObjects();
            tracks[0]->steps.getObjects()[0]->isEnabled = true;
            tracks[2]->steps.getObjects()[2]->isEnabled = true;
            tracks[3]->steps.getObjects()[5]->isEnabled = true;
            orbo::test::runMessageLoop (20);

            *dependencies.parameters.syncTransportWithHost = true;
            dependencies.settings.oversamplingFactor = orbo::AtomicWrapper<int> (oversamplingExponent);

            host.info.setBpm (120.0);
            host.info.setIsPlaying (true);
            processor.setPlayHead (&host);
            processor.prepareToPlay (hostSampleRate, preparedBlockSize);
        }

        /** Plays the calls in order and returns the main pair of the calls that are not inserted,
            one after the other. The host's drum notes fall at fixed transport positions. */
        juce::AudioBuffer<float> play (const std::vector<Call>& calls)
        {
            int total = 0;
            for (const auto& call : calls)
                total += call.inserted ? 0 : call.numSamples;

            juce::AudioBuffer<float> output (2, total);
            output.clear();

            for (const auto& call : calls)
            {
                const auto channels = std::max (call.numChannels, 1);
                juce::AudioBuffer<float> buffer (channels, std::max (call.numSamples, 1));
                buffer.clear();
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), call.numChannels, call.numSamples);

                juce::MidiBuffer midi;
                if (! call.inserted)
                    for (const auto& [note, at] : { std::pair { 38, 3000 }, std::pair { 41, 17000 }, std::pair { 36, 20011 } })
                        if (at >= position && at < position + call.numSamples)
                            midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 110), at - position);

                host.info.setTimeInSamples (position);
                host.info.setPpqPosition ((double) position / samplesPerQuarter);
                processor.processBlock (block, midi);

                for (int channel = 0; channel < call.numChannels; ++channel)
                    for (int i = 0; i < call.numSamples; ++i)
                        EXPECT_TRUE (std::isfinite (block.getSample (channel, i)));

                if (call.inserted)
                    continue;

                for (int channel = 0; channel < 2; ++channel)
                    output.copyFrom (channel, position, block, channel, 0, call.numSamples);

                position += call.numSamples;
            }

            return output;
        }

        VintorPluginProcessor processor;
        orbo::test::SettablePlayHead host;
        int position = 0;
    };

    std::vector<Call> regularBlocks (int numSamples, int size)
    {
        std::vector<Call> calls;
        for (int start = 0; start < numSamples; start += size)
            calls.push_back ({ std::min (size, numSamples - start) });
        return calls;
    }

    float maximumDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float difference = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
                difference = std::max (difference, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
        return difference;
    }

    constexpr int renderLength = 40000;
}

// Blocks of 0 samples and buffers with fewer channels than the layout change nothing: not right
// after preparing (where the oversampler has processed nothing yet), not while notes sound.
TEST (HostBlocks, EmptyAndNarrowCallsAreNoOpsAtEveryOversamplingFactor)
{
    for (int exponent = 0; exponent <= 2; ++exponent)
    {
        std::vector<Call> odd;
        for (const auto& call : regularBlocks (renderLength, preparedBlockSize))
        {
            // Before every seventh block (the first included): an empty call, a one-channel call
            // and a call without channels; before every other one, an empty call.
            if (odd.size() % 7 == 0)
            {
                odd.push_back ({ 0, 2, true });
                odd.push_back ({ preparedBlockSize, 1, true });
                odd.push_back ({ 17, 0, true });
            }
            odd.push_back ({ 0, 2, true });
            odd.push_back (call);
        }

        HostedPlugin reference (exponent), tested (exponent);
        const auto expected = reference.play (regularBlocks (renderLength, preparedBlockSize));
        const auto actual = tested.play (odd);

        ASSERT_GT (expected.getMagnitude (0, 0, renderLength), 0.05f) << "the pattern and the notes sound";
        ASSERT_EQ (maximumDifference (expected, actual), 0.0f) << "exponent " << exponent;
    }
}

// Single samples and blocks longer than prepared render the same sound, also as the first call.
TEST (HostBlocks, SingleSamplesAndLongBlocksRenderTheSameSound)
{
    for (int exponent = 0; exponent <= 2; ++exponent)
    {
        std::vector<Call> calls { { 1 }, { 1 }, { 3 * preparedBlockSize + 5 }, { 0 } };
        int covered = 3 * preparedBlockSize + 7;
        for (int i = 0; covered < renderLength; ++i)
        {
            const auto size = std::min (i % 3 == 0 ? 1 : (i % 3 == 1 ? 1000 : 77), renderLength - covered);
            calls.push_back ({ size });
            covered += size;
        }

        HostedPlugin reference (exponent), tested (exponent);
        const auto expected = reference.play (regularBlocks (renderLength, preparedBlockSize));
        const auto actual = tested.play (calls);

        EXPECT_LT (maximumDifference (expected, actual), 1.0e-5f) << "exponent " << exponent;
    }
}

// A switch of the oversampling before every block, and a new sample rate between blocks: each
// switch gives exactly one silent block, every other block plays, and nothing is left unprepared.
TEST (HostBlocks, ASwitchBeforeEveryBlockAndSampleRateChangesAreSafe)
{
    HostedPlugin plugin (1);
    auto& settings = plugin.processor.getDependencies().settings;

    for (int block = 0; block < 60; ++block)
    {
        const auto switched = block % 2 == 0;
        if (switched)
            settings.oversamplingFactor = orbo::AtomicWrapper<int> ((block / 2) % 3);
        if (block % 20 == 19)
            plugin.processor.prepareToPlay (block % 40 == 19 ? 44100.0 : 96000.0, preparedBlockSize);

        // A note in every block: a switch to another rate ends the notes that sound.
        juce::AudioBuffer<float> buffer (2, preparedBlockSize);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100), 0);
        plugin.processor.processBlock (buffer, midi);

        if (switched)
            EXPECT_EQ (buffer.getMagnitude (0, preparedBlockSize), 0.0f) << "block " << block;
        else
            EXPECT_GT (buffer.getMagnitude (0, preparedBlockSize), 0.0f) << "block " << block;
    }
}

// The message thread switching the oversampling while the audio thread renders: each new
// oversampler reaches the audio thread whole, and the old one goes only once it is let go.
TEST (HostBlocks, SwitchesFromTheMessageThreadWhileTheAudioThreadRenders)
{
    HostedPlugin plugin (1);
    auto& settings = plugin.processor.getDependencies().settings;
    std::atomic<bool> running { true };
    std::atomic<int> unhealthy { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, preparedBlockSize);
        while (running.load())
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100), 3);
            plugin.processor.processBlock (buffer, midi);
            for (int i = 0; i < preparedBlockSize; ++i)
                if (! std::isfinite (buffer.getSample (0, i)))
                    ++unhealthy;
        }
    });

    for (int change = 0; change < 300; ++change)
    {
        settings.oversamplingFactor = orbo::AtomicWrapper<int> (change % 3);
        std::this_thread::yield();
    }

    running.store (false);
    audio.join();
    EXPECT_EQ (unhealthy.load(), 0);
    EXPECT_EQ (plugin.processor.getLatencySamples(), 4);
}

// An export or freewheeling: JUCE's VST3 and LV2 wrappers set the offline flag before every block,
// not only before preparing, and the blocks come faster than the host's message thread runs. Both
// sub-processors hold each block's flag, and a switch to pattern B at block 8 plays B from that
// block, offline as in real time: B's Cymbal at block 11 sounds, A's Kick does not.
TEST (HostBlocks, TheOfflineFlagOfEveryBlockReachesTheSequencer)
{
    struct Case
    {
        const char* name;
        bool preparedOffline;
        bool renderedOffline;
    };

    const Case cases[] {
        { "an export after preparing in real time", false, true },
        { "an export throughout", true, true },
        { "real time after preparing offline", true, false },
    };

    for (const auto& c : cases)
    {
        VintorPluginProcessor processor;
        orbo::test::runMessageLoop (20);
        processor.setCurrentProgram (0);
        orbo::test::runMessageLoop (20);

        // Pattern A: Kick on step 2; pattern B: Cymbal on step 2 (quarter note 0.25, sample 6000).
        auto& dependencies = processor.getDependencies();
        const auto& patterns = dependencies.sequencerState.getSequence().patterns.getObjects();
        patterns[0]->tracks.getObjects()[0]->steps.getObjects()[1]->isEnabled = true;
        patterns[1]->tracks.getObjects()[3]->steps.getObjects()[1]->isEnabled = true;
        orbo::test::runMessageLoop (20);
        *dependencies.parameters.syncTransportWithHost = true;

        orbo::test::SettablePlayHead host;
        host.info.setBpm (120.0);
        host.info.setIsPlaying (true);
        processor.setPlayHead (&host);
        processor.setNonRealtime (c.preparedOffline);
        processor.prepareToPlay (hostSampleRate, 512);

        std::vector<std::pair<int, int>> noteOns; // sample, note
        for (int block = 0; block < 14; ++block)
        {
            processor.setNonRealtime (c.renderedOffline);
            if (block == 8)
                dependencies.parameterState.getParameter ("activePattern")->setValueNotifyingHost (1.0f / 3.0f);

            const auto position = block * 512;
            host.info.setTimeInSamples (position);
            host.info.setPpqPosition ((double) position / samplesPerQuarter);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            EXPECT_EQ (dependencies.sequencerProcessor.isNonRealtime(), c.renderedOffline) << c.name << ", block " << block;
            EXPECT_EQ (dependencies.synthProcessor.isNonRealtime(), c.renderedOffline) << c.name << ", block " << block;

            for (const auto event : midi)
                if (event.getMessage().isNoteOn())
                    noteOns.emplace_back (position + event.samplePosition, event.getMessage().getNoteNumber());
        }

        EXPECT_EQ (noteOns, (std::vector<std::pair<int, int>> { { 6000, 41 } })) << c.name;
    }
}
