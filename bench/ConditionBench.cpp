// What step conditions cost a state's load: the JSON text of each playable step's condition is
// parsed once, when its step is bound. A text beyond the parse bounds is refused after a scan of
// its first 64 kB; the dearest text that is parsed is one just within both bounds on every step.

#include "StateBlocks.h"
#include "core/VintorPluginProcessor.h"
#include "step_sequencer/Condition.h"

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
    using orbo::step_sequencer::Condition;

    void deliverPendingMessages()
    {
        for (int i = 0; i < 100000; ++i)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                break;
    }

    /** A state whose every playable step (4 patterns of 4 tracks of 16) has this condition, in an
        attribute quoted with apostrophes so that its quotation marks need no entity. */
    juce::String makeStateWithConditions (const juce::String& condition, int numSteps)
    {
        juce::MemoryOutputStream stream;
        stream << "<VINTOR schemaVersion=\"1.2.0\"><SEQUENCE>";

        for (int pattern = 0; pattern < 4; ++pattern)
        {
            stream << "<PATTERN>";

            for (int track = 0; track < 4; ++track)
            {
                stream << "<TRACK>";

                for (int step = 0; step < 16; ++step)
                    stream << "<STEP isEnabled=\"1\"" << (pattern * 64 + track * 16 + step < numSteps ? " condition='" + condition + "'" : juce::String()) << "/>";

                stream << "</TRACK>";
            }

            stream << "</PATTERN>";
        }

        stream << "</SEQUENCE></VINTOR>";
        return stream.toUTF8();
    }

    /** The editor's condition, with a member nested to the deepest level and blanks up to `bytes`. */
    juce::String largestReadCondition (int bytes)
    {
        const auto depth = Condition::maximumJsonDepth - 1;
        auto text = "{\"x\": " + juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth) + ","
                  + Condition { Condition::everyNth, 1.0f, { 1, 2 } }.toJson().substring (1);
        return text + juce::String::repeatedString (" ", bytes - (int) text.getNumBytesAsUTF8());
    }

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
        deliverPendingMessages();

        const auto block = orbo::test::stateBlockOf (makeText());

        for (auto _ : benchState)
        {
            processor.setStateInformation (block.getData(), (int) block.getSize());
            deliverPendingMessages();
        }

        benchState.counters["megabytes"] = (double) block.getSize() / (1024.0 * 1024.0);
        juce::Logger::setCurrentLogger (nullptr);
    }

    struct ConditionShape
    {
        const char* name;
        std::function<juce::String()> makeText;
    };
}

static const int registeredConditionShapes = []
{
    const ConditionShape all[] = {
        { "Condition: 100,000 nested objects on one step (refused, 0.5 MB)",
          [] { return makeStateWithConditions (juce::String::repeatedString ("{\"a\":", 100000), 1); } },
        { "Condition: 1,000,000 nested arrays on one step (refused)",
          [] { return makeStateWithConditions (juce::String::repeatedString ("[", 1000000), 1); } },
        { "Condition: 255 steps of the largest read condition (15.7 MB)",
          [] { return makeStateWithConditions (largestReadCondition (Condition::maximumJsonBytes - 1024), 255); } },
    };

    for (const auto& shape : all)
        benchmark::RegisterBenchmark (shape.name, [makeText = shape.makeText] (benchmark::State& state) { loadState (state, makeText); })
            ->Unit (benchmark::kMillisecond)
            ->MinTime (0.5);

    return 0;
}();
