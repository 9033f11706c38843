// What one block of dense host MIDI costs in the built plug-ins, wrapper included: a block of 512
// samples at 48 kHz (10.7 ms) with 512 to 16,384 MIDI controllers, through the LV2's run (an atom
// sequence) and the VST3's process: as an event list, as the points of one controller's parameter
// (hosts send controllers so to a plug-in that maps them to parameters, as JUCE's wrapper does),
// as the points of the eighteen controllers' parameters, and half as points of one controller's
// parameter, half as events. JUCE's wrappers added each event to their MidiBuffer with addEvent,
// which looks for its place from the buffer's start: n events cost n x n. The build's patch of
// JUCE (cmake/juce-patches/host-midi-in-order.patch) appends every event and sorts the buffer once
// afterwards where the positions went back: the first three come in one run in time order and
// cost n; in the last two each controller's points, and the events, make a run of their own, which
// the sort merges in n log r for r runs. "perEvent" shows the difference.
// tests/host/HostMidiFloodTest.cpp checks that every event arrives.

#include "host/Lv2Instance.h"
#include "host/Vst3DirectProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
    using namespace orbo::test::host;

    constexpr double floodSampleRate = 48000.0;
    constexpr int floodBlockSize = 512;

    /** `count` controllers 102-119 on channel 10 in time order over a block of `blockSize`. */
    std::vector<TimedMidi> controllerFlood (int count, int blockSize = floodBlockSize)
    {
        std::vector<TimedMidi> events;
        for (int i = 0; i < count; ++i)
            events.push_back ({ (int) ((std::int64_t) i * blockSize / count),
                                { 0xb9, (juce::uint8) (102 + i % 18), (juce::uint8) (i % 128) } });
        return events;
    }

    /** A time:Position at `frame` of a block that starts `transport` frames into a song at
        120 BPM: the truth there. */
    TimeObject truthAt (std::int64_t transport, int frame)
    {
        TimePosition position;
        position.frame = transport + frame;
        position.beat = (double) position.frame / (0.5 * floodSampleRate);
        auto object = timeObjectOf (position);
        object.frame = frame;
        return object;
    }

    /** A controller as a VST3 host sends it in an event list. */
    Steinberg::Vst::Event controllerEvent (const TimedMidi& midi)
    {
        Steinberg::Vst::Event event {};
        event.sampleOffset = midi.position;
        event.type = Steinberg::Vst::Event::kLegacyMIDICCOutEvent;
        event.midiCCOut = { midi.bytes[1], (Steinberg::int8) (midi.bytes[0] & 0x0f), (Steinberg::int8) midi.bytes[2], 0 };
        return event;
    }

    void countEvents (benchmark::State& state, int count)
    {
        state.counters["events"] = count;
        state.counters["perEvent"] = benchmark::Counter (count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

    void lv2Run (benchmark::State& state)
    {
        const auto count = (int) state.range (0);
        Lv2Instance plugin (juce::File (VINTOR_LV2_BUNDLE), VINTOR_LV2_URI, floodSampleRate, floodBlockSize);
        if (plugin.getError().isNotEmpty())
        {
            state.SkipWithError (plugin.getError().toRawUTF8());
            return;
        }

        plugin.setInput (controllerFlood (count));
        for (auto _ : state)
            plugin.run (floodBlockSize);

        countEvents (state, count);
    }

    /** The built LV2's run() over blocks of 64 samples following the host's transport, with
        `positions` time:Positions spread over each block, each the truth at its frame: what a
        block's parts cost, up to one of a sample on every frame. */
    void lv2RunPositions (benchmark::State& state)
    {
        constexpr int blockSize = 64;
        const auto count = (int) state.range (0);
        Lv2Instance plugin (juce::File (VINTOR_LV2_BUNDLE), VINTOR_LV2_URI, floodSampleRate, blockSize);
        if (plugin.getError().isNotEmpty())
        {
            state.SkipWithError (plugin.getError().toRawUTF8());
            return;
        }

        plugin.setParameter (VINTOR_LV2_URI ":syncTransportWithHost", 1.0f);
        std::int64_t transport = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            std::vector<TimeObject> positions;
            for (int i = 0; i < count; ++i)
                positions.push_back (truthAt (transport, i * blockSize / count));
            plugin.setInput ({}, positions);
            state.ResumeTiming();

            plugin.run (blockSize);
            transport += blockSize;
        }

        state.counters["positions"] = count;
    }

    /** The built LV2's run() over blocks of `frames` samples with a time:Position on every frame,
        each the truth at its frame, and `events` MIDI controllers spread over the block; where
        `reversed`, the positions come last, from the block's end back to its start (a hostile
        host's order). What a block in a part of one sample on every frame costs: the parts'
        processing, the events' walk over the parts and the gathering of their output. */
    void lv2RunEveryFrame (benchmark::State& state)
    {
        const auto frames = (int) state.range (0);
        const auto count = (int) state.range (1);
        const auto reversed = state.range (2) != 0;
        Lv2Instance plugin (juce::File (VINTOR_LV2_BUNDLE), VINTOR_LV2_URI, floodSampleRate, frames);
        if (plugin.getError().isNotEmpty())
        {
            state.SkipWithError (plugin.getError().toRawUTF8());
            return;
        }

        plugin.setParameter (VINTOR_LV2_URI ":syncTransportWithHost", 1.0f);
        const auto events = controllerFlood (count, frames);

        std::int64_t transport = 0;

        for (auto _ : state)
        {
            state.PauseTiming();
            std::vector<TimeObject> positions;
            for (int frame = 0; frame < frames; ++frame)
                positions.push_back (truthAt (transport, frame));
            if (reversed)
                std::reverse (positions.begin(), positions.end());
            plugin.setInput (events, positions);
            state.ResumeTiming();

            plugin.run (frames);
            transport += frames;
        }

        state.counters["audioMs"] = 1000.0 * frames / floodSampleRate;
    }

    /** The built VST3, loaded and prepared through JUCE's hosting, every output bus enabled. */
    struct HostedVst3
    {
        HostedVst3()
        {
            juce::OwnedArray<juce::PluginDescription> descriptions;
            format.findAllTypesForFile (descriptions, VINTOR_VST3_BUNDLE);
            juce::String error;
            if (! descriptions.isEmpty())
                instance = format.createInstanceFromDescription (*descriptions[0], floodSampleRate, floodBlockSize, error);
            if (instance != nullptr)
            {
                instance->enableAllBuses();
                instance->prepareToPlay (floodSampleRate, floodBlockSize);
                processor = std::make_unique<Vst3DirectProcessor> (*instance);
            }
        }

        bool isValid() const { return processor != nullptr && processor->isValid(); }

        /** The parameter that controller `number` is mapped to, or 0 when the plug-in did not load. */
        Steinberg::Vst::ParamID parameterOfController (int number) const
        {
            return isValid() ? controllerParameter (*instance, number) : 0;
        }

        const juce::ScopedJuceInitialiser_GUI juceLibrary;
        juce::VST3PluginFormat format;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<Vst3DirectProcessor> processor;
    };

    /** Processes one block of the host's events and parameter changes per iteration. */
    void measureBlocks (benchmark::State& state, HostedVst3& plugin, EventList& events, ParameterChanges& changes, int count)
    {
        EventList output;
        for (auto _ : state)
        {
            output.events.clear();
            plugin.processor->process (floodBlockSize, events, changes, output);
        }

        countEvents (state, count);
    }

    void vst3EventList (benchmark::State& state)
    {
        const auto count = (int) state.range (0);
        HostedVst3 plugin;
        if (! plugin.isValid())
        {
            state.SkipWithError ("the VST3 did not load");
            return;
        }

        EventList events;
        ParameterChanges noChanges;
        for (const auto& midi : controllerFlood (count))
            events.events.push_back (controllerEvent (midi));

        measureBlocks (state, plugin, events, noChanges, count);
    }

    void vst3ControllerParameter (benchmark::State& state)
    {
        const auto count = (int) state.range (0);
        HostedVst3 plugin;
        const auto parameter = plugin.parameterOfController (102);
        if (parameter == 0)
        {
            state.SkipWithError ("the VST3 or its parameter for controller 102 did not load");
            return;
        }

        EventList noEvents;
        ParameterChanges changes;
        auto& queue = changes.queues.emplace_back (parameter);
        for (const auto& midi : controllerFlood (count))
            queue.points.emplace_back (midi.position, midi.bytes[2] / 128.0);

        measureBlocks (state, plugin, noEvents, changes, count);
    }

    /** Controllers 102-119 as the points of each one's own parameter, in the order of their numbers. */
    void vst3SeveralControllerParameters (benchmark::State& state)
    {
        const auto count = (int) state.range (0);
        HostedVst3 plugin;
        ParameterChanges changes;
        for (int number = 102; number <= 119; ++number)
            changes.queues.emplace_back (plugin.parameterOfController (number));
        if (changes.queues.front().id == 0)
        {
            state.SkipWithError ("the VST3 or its controller parameters did not load");
            return;
        }

        for (const auto& midi : controllerFlood (count))
            changes.queues[(size_t) (midi.bytes[1] - 102)].points.emplace_back (midi.position, midi.bytes[2] / 128.0);

        EventList noEvents;
        measureBlocks (state, plugin, noEvents, changes, count);
    }

    /** Every other controller as a point of controller 102's parameter, the rest as events. */
    void vst3ControllerParameterAndEvents (benchmark::State& state)
    {
        const auto count = (int) state.range (0);
        HostedVst3 plugin;
        const auto parameter = plugin.parameterOfController (102);
        if (parameter == 0)
        {
            state.SkipWithError ("the VST3 or its parameter for controller 102 did not load");
            return;
        }

        EventList events;
        ParameterChanges changes;
        auto& queue = changes.queues.emplace_back (parameter);
        const auto flood = controllerFlood (count);
        for (size_t i = 0; i < flood.size(); ++i)
        {
            if (i % 2 == 0)
                queue.points.emplace_back (flood[i].position, flood[i].bytes[2] / 128.0);
            else
                events.events.push_back (controllerEvent (flood[i]));
        }

        measureBlocks (state, plugin, events, changes, count);
    }
}

BENCHMARK (lv2Run)->ArgName ("events")->Arg (512)->Arg (2048)->Arg (8192)->Arg (16384)->Unit (benchmark::kMillisecond);
BENCHMARK (lv2RunPositions)->ArgName ("positions")->Arg (1)->Arg (8)->Arg (32)->Arg (64)->Unit (benchmark::kMicrosecond);
BENCHMARK (lv2RunEveryFrame)->ArgNames ({ "frames", "events", "reversed" })->Args ({ 4096, 1, 0 })->Args ({ 8192, 8192, 0 })->Args ({ 8192, 8192, 1 })->Unit (benchmark::kMillisecond);
BENCHMARK (vst3EventList)->ArgName ("events")->Arg (512)->Arg (2048)->Arg (8192)->Arg (16384)->Unit (benchmark::kMillisecond);
BENCHMARK (vst3ControllerParameter)->ArgName ("events")->Arg (512)->Arg (2048)->Arg (8192)->Arg (16384)->Unit (benchmark::kMillisecond);
BENCHMARK (vst3SeveralControllerParameters)->ArgName ("events")->Arg (512)->Arg (2048)->Arg (8192)->Arg (16384)->Unit (benchmark::kMillisecond);
BENCHMARK (vst3ControllerParameterAndEvents)->ArgName ("events")->Arg (512)->Arg (2048)->Arg (8192)->Arg (16384)->Unit (benchmark::kMillisecond);
