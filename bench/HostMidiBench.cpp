// One block of what a careless or hostile host may send, through the plug-in processor at 2x
// oversampling, 48 kHz, prepared for 512 samples: controllers 102-119 on every sample of a block
// of 512 (9,216 events); 100,000 note-ons at one instant; and the busiest pattern (every step of
// every track with a roll) on the host's transport in blocks of 65,536 samples, at 1000 BPM (the
// fastest tempo the sequencer plays) and at 1e6 BPM (where it rests). A block of 512 lasts
// 10.7 ms, one of 65,536 1.37 s.

#include "MessageLoop.h"
#include "core/MidiBufferEdits.h"
#include "core/VintorPluginProcessor.h"
#include "state/Settings.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int preparedBlockSize = 512;

    struct HostTransport : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return info; }
        PositionInfo info;
    };

    void prepare (VintorPluginProcessor& processor)
    {
        processor.getDependencies().settings.oversamplingFactor = orbo::AtomicWrapper<int> (1);
        processor.prepareToPlay (sampleRate, preparedBlockSize);
    }

    juce::MidiBuffer bufferOf (const std::vector<std::pair<int, juce::MidiMessage>>& messages)
    {
        std::vector<orbo::vintor::ShortMidiEvent> events;
        for (const auto& [position, message] : messages)
        {
            orbo::vintor::ShortMidiEvent event;
            event.samplePosition = position;
            event.numBytes = (std::uint8_t) message.getRawDataSize();
            std::copy (message.getRawData(), message.getRawData() + event.numBytes, event.bytes.begin());
            events.push_back (event);
        }

        juce::MidiBuffer midi;
        orbo::vintor::mergeIntoMidiBuffer (midi, events.data(), events.data() + events.size());
        return midi;
    }

    /** The same block of host MIDI again and again (it leaves the plug-in as it came). */
    void playHostMidi (benchmark::State& state, const std::vector<std::pair<int, juce::MidiMessage>>& messages)
    {
        const juce::ScopedJuceInitialiser_GUI juceLibrary;
        VintorPluginProcessor processor;
        prepare (processor);

        auto midi = bufferOf (messages);
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), preparedBlockSize);

        for (auto _ : state)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.counters["events"] = (double) midi.getNumEvents();
    }

    void controllersOnEverySample (benchmark::State& state)
    {
        std::vector<std::pair<int, juce::MidiMessage>> messages;
        for (int sample = 0; sample < preparedBlockSize; ++sample)
            for (int number = 102; number <= 119; ++number)
                messages.emplace_back (sample, juce::MidiMessage::controllerEvent (10, number, (sample + number) % 128));

        playHostMidi (state, messages);
    }

    void hundredThousandNotesAtOneInstant (benchmark::State& state)
    {
        playHostMidi (state, std::vector<std::pair<int, juce::MidiMessage>> (100000, { 100, juce::MidiMessage::noteOn (10, 36, (juce::uint8) 127) }));
    }

    /** The busiest pattern on the host's transport at `state.range (0)` BPM, in long blocks. */
    void busiestPatternInLongBlocks (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juceLibrary;
        VintorPluginProcessor processor;
        orbo::test::runMessageLoop (50);
        processor.setCurrentProgram (0);
        orbo::test::runMessageLoop (50);

        auto& dependencies = processor.getDependencies();
        for (const auto& track : dependencies.sequencerState.getSequence().patterns.getObjects()[0]->tracks.getObjects())
            for (const auto& step : track->steps.getObjects())
            {
                step->isEnabled = true;
                step->rollDurationPPQ = 1.0;
            }
        orbo::test::runMessageLoop (50);
        *dependencies.parameters.syncTransportWithHost = true;

        HostTransport host;
        const auto bpm = (double) state.range (0);
        host.info.setBpm (bpm);
        host.info.setIsPlaying (true);
        processor.setPlayHead (&host);
        prepare (processor);

        constexpr int blockSize = 65536;
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), blockSize);
        juce::MidiBuffer midi;
        std::int64_t position = 0;
        double events = 0.0;

        for (auto _ : state)
        {
            host.info.setPpqPosition ((double) position / sampleRate * bpm / 60.0);
            midi.clear();
            buffer.clear();
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            events += midi.getNumEvents();
            position += blockSize;
        }

        state.counters["eventsPerBlock"] = benchmark::Counter (events, benchmark::Counter::kAvgIterations);
    }
}

BENCHMARK (controllersOnEverySample)->Unit (benchmark::kMicrosecond);
BENCHMARK (hundredThousandNotesAtOneInstant)->Unit (benchmark::kMicrosecond);
BENCHMARK (busiestPatternInLongBlocks)->ArgName ("bpm")->Arg (1000)->Arg (1000000)->Unit (benchmark::kMillisecond);
