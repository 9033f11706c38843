// What a MIDI file given to `vintor-host render --midi-in` costs to read and to hand to the
// plug-in's blocks, for the shapes that took minutes while JUCE's reader matched note-offs and
// timed each event through the whole tempo list and the host added each event to its block from
// the block's start. Each file is just below 1 MB (the note-ons at one instant 300 kB, as found);
// every file below 1 MB should load within a second. Timed: the file read into events, then
// handed out in blocks of 512 samples at 48 kHz up to its last event.
//   ninja -C build vintor-bench && build/bench/vintor-bench --benchmark_filter=HostMidiFile

#include "tools/MidiFileShapes.h"
#include "vintor-host/InputMidiSchedule.h"
#include "vintor-host/MidiFileReader.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
    namespace shapes = orbo::test::midi_file_shapes;

    void HostMidiFile (benchmark::State& state, const juce::MemoryBlock& file)
    {
        constexpr double sampleRate = 48000.0;
        constexpr int blockSize = 512;
        juce::MidiBuffer midi;
        std::size_t numEvents = 0;

        for (auto _ : state)
        {
            auto events = orbo::vintor::host::readMidiFile (file.getData(), file.getSize());
            numEvents = events.size();
            const auto end = (juce::int64) std::ceil (events.back().getTimeStamp() * sampleRate) + 1;
            orbo::vintor::host::InputMidiSchedule schedule ({}, std::move (events), sampleRate, end);

            std::size_t handedOut = 0;
            for (juce::int64 blockStart = 0; blockStart < end; blockStart += blockSize)
            {
                schedule.fillBlock (midi, blockStart, blockSize);
                handedOut += midi.isEmpty() ? 0 : (std::size_t) midi.getNumEvents();
            }

            if (handedOut != numEvents)
                state.SkipWithError ("events were lost");
        }

        state.counters["bytes"] = (double) file.getSize();
        state.counters["events"] = (double) numEvents;
    }
}

BENCHMARK_CAPTURE (HostMidiFile, NoteOnsNeverSwitchedOff, shapes::noteOnsNeverSwitchedOff (340000))->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (HostMidiFile, TempoChangeEveryQuarterNote, shapes::tempoChangeEveryQuarterNote (85000))->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (HostMidiFile, TwoInterleavedTracks, shapes::twoInterleavedTracks (130000))->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (HostMidiFile, NoteOnsAtOneInstant, shapes::noteOnsAtOneInstant (100000, 0))->Unit (benchmark::kMillisecond);
