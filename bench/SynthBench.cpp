// The whole kit through the plug-in processor: all four drums hit on every sixteenth at 120 BPM,
// 48 kHz, 512-sample blocks, all five stereo outputs enabled, at 1x, 2x and 4x oversampling.
// "realTimeFactor" is seconds of audio rendered per second of CPU time on one thread. The same kit
// without any hit shows the cost of the voices that render in every block, sounding or not.
//
// "worstBlockOverMean" is the longest block's time over the mean block time, "p99BlockOverMean"
// the same for the 99th percentile (after a first second of warming up): a block that takes much
// longer than the mean is what breaks a host's deadline first.
// - Blocks are timed on the monotonic clock, which a process reads without entering the kernel
//   (about 25 ns). The thread's CPU clock is a system call of over a microsecond in a virtual
//   machine, and its reads would count as the engine's time (a twentieth of a whole-kit block).
// - The hits fall on the same places of the blocks every 375 blocks, and a block's work depends
//   on where in that pattern it falls. A block's time is the median of the times of its place in
//   the pattern: an engine that is slow at one place is slow there every time, whereas the
//   machine taking the core once in the middle of a block is not the engine's cost.
// - Only the whole kit's blocks are timed one by one.

#include "core/VintorPluginProcessor.h"
#include "state/Settings.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int samplesPerSixteenth = (int) (sampleRate * 60.0 / 120.0 / 4.0);
    constexpr int blocksPerPattern = std::lcm (samplesPerSixteenth, blockSize) / blockSize;

    void setParameter (VintorPluginProcessor& processor, const juce::String& id, float plainValue)
    {
        auto* parameter = processor.getDependencies().parameterState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    double monotonicSeconds()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    void renderKit (benchmark::State& state, bool withHits, bool timeEachBlock)
    {
        const juce::ScopedJuceInitialiser_GUI juceLibrary;
        VintorPluginProcessor processor;

        auto layout = processor.getBusesLayout();
        for (auto& bus : layout.outputBuses)
            bus = juce::AudioChannelSet::stereo();
        processor.setBusesLayout (layout);

        processor.getDependencies().settings.oversamplingFactor = orbo::AtomicWrapper<int> ((int) state.range (0));
        processor.prepareToPlay (sampleRate, blockSize);

        // A kit in which every layer of every drum sounds.
        for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
                 { "kickDecay", 0.5f }, { "kickBend", 0.5f }, { "kickClick", 0.5f }, { "kickShape", 0.3f },
                 { "drumDecay", 0.5f }, { "drumBend", 0.5f }, { "drumFMInt", 0.5f }, { "drumClick", 0.5f },
                 { "snareNoise", 0.8f }, { "snareReverb", 0.5f }, { "snareBody", 0.8f }, { "snareResonance", 0.3f },
                 { "cymbalDecay", 0.5f }, { "cymbalStrike", 0.5f }, { "cymbalBend", 0.5f }, { "cymbalResonance", 0.3f } })
            setParameter (processor, id, value);

        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), blockSize);
        juce::MidiBuffer midi;
        juce::int64 position = 0;

        constexpr juce::int64 warmUpBlocks = (juce::int64) sampleRate / blockSize;
        std::vector<double> blockSeconds;
        blockSeconds.reserve ((size_t) state.max_iterations);
        std::vector<juce::int64> blockPlaces;
        blockPlaces.reserve ((size_t) state.max_iterations);

        for (auto _ : state)
        {
            midi.clear();

            const auto nextHit = (position + samplesPerSixteenth - 1) / samplesPerSixteenth * samplesPerSixteenth;
            if (withHits && nextHit < position + blockSize)
                for (const auto note : { 36, 38, 40, 41 })
                    midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 127), (int) (nextHit - position));

            buffer.clear();
            if (timeEachBlock)
            {
                const auto start = monotonicSeconds();
                processor.processBlock (buffer, midi);
                const auto end = monotonicSeconds();
                if (position / blockSize >= warmUpBlocks)
                {
                    blockSeconds.push_back (end - start);
                    blockPlaces.push_back (position / blockSize % blocksPerPattern);
                }
            }
            else
            {
                processor.processBlock (buffer, midi);
            }
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            position += blockSize;
        }

        state.counters["realTimeFactor"] = benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
        if (! blockSeconds.empty())
        {
            const auto mean = std::accumulate (blockSeconds.begin(), blockSeconds.end(), 0.0) / (double) blockSeconds.size();

            std::vector<std::vector<double>> secondsByPlace (blocksPerPattern);
            for (size_t block = 0; block < blockSeconds.size(); ++block)
                secondsByPlace[(size_t) blockPlaces[block]].push_back (blockSeconds[block]);

            std::vector<double> placeMedians;
            for (auto& seconds : secondsByPlace)
            {
                if (seconds.empty())
                    continue;
                std::nth_element (seconds.begin(), seconds.begin() + (long) seconds.size() / 2, seconds.end());
                placeMedians.push_back (seconds[seconds.size() / 2]);
            }

            std::sort (placeMedians.begin(), placeMedians.end());
            state.counters["worstBlockOverMean"] = placeMedians.back() / mean;
            state.counters["p99BlockOverMean"] = placeMedians[(size_t) (0.99 * (double) (placeMedians.size() - 1))] / mean;
        }
    }

    void renderWholeKit (benchmark::State& state) { renderKit (state, true, true); }
    void renderSilentKit (benchmark::State& state) { renderKit (state, false, false); }
}

BENCHMARK (renderWholeKit)->ArgName ("oversamplingExponent")->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (renderSilentKit)->ArgName ("oversamplingExponent")->Arg (0)->Arg (2)->Unit (benchmark::kMicrosecond);
