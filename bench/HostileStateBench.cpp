// What a damaged or hand-made state costs to load: a host's state block restored into an instance,
// the sequence rebuilt on the message thread. Each shape is one that took seconds to minutes (and
// up to a gigabyte) before loading became linear in the file; every file below 1 MB should load or
// be refused within a second, every file below 16 MB within a few.

#include "StateBlocks.h"
#include "core/VintorPluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
    // JUCE's own step of its message loop (juce_events).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    void runPendingMessages()
    {
        for (int i = 0; i < 100000; ++i)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                break;
    }

    juce::String repeated (const juce::String& text, int times)
    {
        juce::MemoryOutputStream stream;
        for (int i = 0; i < times; ++i)
            stream << text;
        return stream.toUTF8();
    }

    juce::String attributes (int first, int count)
    {
        juce::MemoryOutputStream stream;
        for (int i = first; i < first + count; ++i)
            stream << " a" << i << "=\"\"";
        return stream.toUTF8();
    }

    juce::String makeState (const juce::String& sequence, const juce::String& extra = {})
    {
        return "<VINTOR schemaVersion=\"1.2.0\"><PARAMETERS><PARAM id=\"kickDecay\" value=\"0.5\"/>" + extra
               + "</PARAMETERS><SEQUENCE>" + sequence + "</SEQUENCE></VINTOR>";
    }

    /** Drops the log line that each refused or trimmed state writes, once per iteration. */
    struct SilentLogger : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };

    void loadState (benchmark::State& benchState, const std::function<juce::String()>& makeText)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        SilentLogger silent;
        juce::Logger::setCurrentLogger (&silent);
        VintorPluginProcessor processor;
        runPendingMessages();

        const auto block = orbo::test::stateBlockOf (makeText());

        for (auto _ : benchState)
        {
            processor.setStateInformation (block.getData(), (int) block.getSize());
            runPendingMessages();
        }

        benchState.counters["megabytes"] = (double) block.getSize() / (1024.0 * 1024.0);
        juce::Logger::setCurrentLogger (nullptr);
    }

    struct Shape
    {
        const char* name;
        std::function<juce::String()> makeText;
    };
}

static const int registered = []
{
    const Shape all[] = {
        { "NaN tempo", [] { return makeState ("<PATTERN bpm=\"nan\"/>"); } },
        { "10,000 bare patterns", [] { return makeState (repeated ("<PATTERN/>", 10000)); } },
        { "99,000 bare patterns", [] { return makeState (repeated ("<PATTERN/>", 99000)); } },
        { "4,000 tracks in one pattern", [] { return makeState ("<PATTERN>" + repeated ("<TRACK/>", 4000) + "</PATTERN>"); } },
        { "99,000 tracks in one pattern", [] { return makeState ("<PATTERN>" + repeated ("<TRACK/>", 99000) + "</PATTERN>"); } },
        { "16,000 steps on one track", [] { return makeState ("<PATTERN><TRACK>" + repeated ("<STEP isEnabled=\"1\"/>", 16000) + "</TRACK></PATTERN>"); } },
        { "99,000 steps on one track", [] { return makeState ("<PATTERN><TRACK>" + repeated ("<STEP isEnabled=\"1\"/>", 99000) + "</TRACK></PATTERN>"); } },
        { "99,000 lanes on one track", [] { return makeState ("<PATTERN><TRACK>" + repeated ("<CC controllerNumber=\"7\"/>", 99000)
                                                             + repeated ("<STEP isEnabled=\"1\"/>", 16) + "</TRACK></PATTERN>"); } },
        { "99,000 lane values on one step", [] { return makeState ("<PATTERN><TRACK><STEP isEnabled=\"1\">"
                                                                  + repeated ("<CCVALUE controllerValue=\"0.5\"/>", 99000) + "</STEP></TRACK></PATTERN>"); } },
        { "35,000 elements of 64 attributes (15.7 MB)", [] { return makeState ({}, repeated ("<X" + attributes (0, 64) + "/>", 35000)); } },
        { "200,000 names on one element (refused)", [] { return makeState ({}, "<X" + attributes (0, 200000) + "/>"); } },
        { "1,300,000 names on one element (refused)", [] { return makeState ({}, "<X" + attributes (0, 1300000) + "/>"); } },
        { "99,000 element names (refused)", [] { return makeState ({}, [] { juce::String names; for (int e = 0; e < 99000; ++e) names += "<X" + juce::String (e) + "/>"; return names; }()); } },
    };

    for (const auto& shape : all)
        benchmark::RegisterBenchmark (shape.name, [makeText = shape.makeText] (benchmark::State& state) { loadState (state, makeText); })
            ->Unit (benchmark::kMillisecond)
            ->MinTime (0.5);

    return 0;
}();
