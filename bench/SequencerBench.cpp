// The sequencer's two costs: compiling a full pattern on the message thread, and one audio block
// of one track on the audio thread.

#include "step_sequencer/PatternCompiler.h"
#include "step_sequencer/SequencerState.h"
#include "step_sequencer/TrackCompiler.h"
#include "step_sequencer/TrackPlayer.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace orbo::step_sequencer;

    /** Every step of every track on, with a roll of 1/32 strokes over a quarter note and a value
        on each of the four lanes. */
    void fillPattern (orbo::vintor::SequencerState& state)
    {
        const auto& pattern = *state.getSequence().patterns.getObjects()[0];

        for (const auto& track : pattern.tracks.getObjects())
        {
            for (const auto& step : track->steps.getObjects())
            {
                step->isEnabled = true;
                step->rollDurationPPQ = 1.0;
                step->rollVelocityRamp = -0.3f;

                for (const auto& lane : track->ccs.getObjects())
                {
                    juce::ValueTree value (orbo::vintor::ids::CCVALUE);
                    value.setProperty (orbo::vintor::ids::controllerId, lane->controllerId.get(), nullptr);
                    value.setProperty (orbo::vintor::ids::controllerValue, 0.25f, nullptr);
                    step->state.appendChild (value, nullptr);
                }
            }
        }
    }

    void compileFullPattern (benchmark::State& benchState)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        orbo::vintor::SequencerState state (nullptr);
        fillPattern (state);
        const auto& pattern = *state.getSequence().patterns.getObjects()[0];

        for (auto _ : benchState)
        {
            auto record = std::make_unique<orbo::vintor::CompiledPattern>();
            compile (pattern, *record);
            benchmark::DoNotOptimize (record->tracks[3].events.data());
        }

        orbo::vintor::CompiledPattern record;
        compile (pattern, record);
        benchState.counters["eventsPerTrack"] = (double) record.tracks[0].events.size();
    }

    /** One 64-sample block of one track, playing continuously through a stretch of its pass
        where nothing is due (the only step sounds at the start of the pass). */
    void trackBlockNothingDue (benchmark::State& benchState)
    {
        TrackSnapshot track;
        track.midiChannel = 10;
        track.midiNoteNumber = 36;
        track.controllerNumbers = { 102, 103, 112, 113 };
        track.steps.resize (16);
        track.steps[0].isEnabled = true;
        const auto compiled = TrackCompiler (track, PatternSpec {}).compile();

        TrackPlayer player (0);
        TrackPlayHeadState playHead;
        orbo::vintor::MidiEventList events (16384, 1024);
        juce::AudioPlayHead::PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);

        constexpr int blockSize = 64;
        std::int64_t sample = 4800;

        for (auto _ : benchState)
        {
            info.setPpqPosition ((double) sample / 24000.0);
            events.clear();
            player.process (info, 48000.0, blockSize, compiled, playHead, false, events);
            sample = sample + blockSize < 90000 ? sample + blockSize : 4800;
        }

        benchState.counters["messages"] = (double) events.size();
    }
}

BENCHMARK (compileFullPattern)->Unit (benchmark::kMicrosecond);
BENCHMARK (trackBlockNothingDue)->Unit (benchmark::kNanosecond);

// The benchmark program's entry point, weak so that another benchmark file's BENCHMARK_MAIN()
// (one program holds all of bench/) takes precedence instead of clashing with it.
__attribute__ ((weak)) int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
