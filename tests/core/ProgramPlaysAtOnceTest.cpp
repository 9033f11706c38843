// What a host sets is what the next block plays: a program or a state set just before a render,
// or a pattern switched just before an export, plays whole from the first block, whether or not
// the message loop runs in between. Hosts render faster than real time right after such a call,
// and a batch renderer may never turn the message loop at all.

#include "MessageLoop.h"
#include "core/SettablePlayHead.h"

#include "core/VintorPluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

// A namespace of its own: the tests compile in unity batches.
namespace orbo::test::program_plays_at_once
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int twoSeconds = 2 * (int) sampleRate;

    /** The MIDI a render sent, at its samples from the transport's start, and the main left channel. */
    struct Render
    {
        std::vector<std::pair<int, std::string>> midi;
        std::vector<float> left;

        std::set<int> notesBefore (int sample) const
        {
            std::set<int> notes;
            for (const auto& [at, bytes] : midi)
                if (at < sample && bytes.rfind ("99", 0) == 0)
                    notes.insert (std::stoi (bytes.substr (3, 2), nullptr, 16));
            return notes;
        }
    };

    /** An instance on the host's transport, without oversampling, prepared before its program is
        chosen (a host restores state after `prepareToPlay`), then given time on that program. */
    struct Instance
    {
        explicit Instance (int program)
        {
            auto& dependencies = processor.getDependencies();
            dependencies.settings.oversamplingFactor = orbo::AtomicWrapper<int> (0);
            *dependencies.parameters.syncTransportWithHost = true;
            processor.setPlayHead (&host);
            processor.prepareToPlay (sampleRate, blockSize);
            processor.setCurrentProgram (program);
            orbo::test::runMessageLoop (50);
        }

        juce::MemoryBlock getState()
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            return state;
        }

        /** Two seconds from the transport's start at `bpm`, in one go, as fast as it renders. */
        Render render (double bpm, bool offline)
        {
            processor.setNonRealtime (offline);
            host.info.setBpm (bpm);
            host.info.setIsPlaying (true);

            Render result;
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            for (int start = 0; start < twoSeconds; start += blockSize)
            {
                host.info.setTimeInSamples (start);
                host.info.setPpqPosition (start / (sampleRate * 60.0 / bpm));
                midi.clear();
                processor.processBlock (buffer, midi);

                for (const auto event : midi)
                    result.midi.emplace_back (start + event.samplePosition,
                                              juce::String::toHexString (event.data, event.numBytes).toStdString());
                result.left.insert (result.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            }

            return result;
        }

        VintorPluginProcessor processor;
        orbo::test::SettablePlayHead host;
    };

    double activePatternTempo (Instance& instance)
    {
        return (double) instance.processor.getDependencies().sequencerState.getSequence().getActivePattern()->bpm.get();
    }

    constexpr int startProgram = 8;         // "H 1 Easy 4-4"
    constexpr int drumNotes[] { 36, 38, 40, 41 };
}

// An instance on one program is given another by `setCurrentProgram` or by the other's state
// block, and renders at once, in real time or offline: it plays the MIDI and the sound of an
// instance that has been on that program for a while, from the first block. "H Acid Machine"
// sounds all four drums in its first bar.
TEST (ProgramPlaysAtOnce, AProgramOrStateSetJustBeforeARenderPlaysWholeFromTheFirstBlock)
{
    struct Way
    {
        const char* name;
        std::function<void (Instance& subject, Instance& settled, int program)> set;
    };

    const Way ways[] {
        { "setCurrentProgram", [] (Instance& subject, Instance&, int program) { subject.processor.setCurrentProgram (program); } },
        { "setStateInformation", [] (Instance& subject, Instance& settled, int)
          {
              const auto state = settled.getState();
              subject.processor.setStateInformation (state.getData(), (int) state.getSize());
          } },
    };

    for (const auto program : { 9, 12 })
    {
        for (const auto offline : { false, true })
        {
            Instance settled (program);
            const auto bpm = activePatternTempo (settled);
            const auto expected = settled.render (bpm, offline);
            ASSERT_GT (expected.midi.size(), 20u) << "program " << program;

            if (program == 9)
            {
                ASSERT_EQ (expected.notesBefore ((int) (4 * sampleRate * 60.0 / bpm)), (std::set<int> (std::begin (drumNotes), std::end (drumNotes))));
            }

            for (const auto& way : ways)
            {
                SCOPED_TRACE (testing::Message() << "program " << program << " by " << way.name << (offline ? ", offline" : ", real time"));
                Instance subject (startProgram);
                way.set (subject, settled, program);

                const auto played = subject.render (bpm, offline);
                EXPECT_EQ (played.midi, expected.midi);
                EXPECT_EQ (played.left, expected.left);
            }
        }
    }
}

// The editor (or a host that sets parameters on the message thread) switches the pattern while
// the transport runs in real time, and an export starts at once: it plays the new pattern from its
// first block, at that pattern's tempo on the own transport.
TEST (ProgramPlaysAtOnce, APatternSwitchedJustBeforeAnExportPlaysFromItsFirstBlock)
{
    Instance settled (0);
    auto& sequence = settled.processor.getDependencies().sequencerState.getSequence();
    for (size_t p = 0; p < 4; ++p)
    {
        const auto& pattern = sequence.patterns.getObjects()[p];
        pattern->bpm = 90.0f + 10.0f * (float) p;
        for (const auto& step : pattern->tracks.getObjects()[p]->steps.getObjects())
            step->isEnabled = true;
    }
    orbo::test::runMessageLoop (50);

    for (const auto onOwnTransport : { false, true })
    {
        SCOPED_TRACE (onOwnTransport ? "own transport" : "host transport");
        auto& dependencies = settled.processor.getDependencies();
        *dependencies.parameters.syncTransportWithHost = ! onOwnTransport;
        dependencies.manualPlayHead.transportPlay (onOwnTransport);

        for (int p = 0; p < 4; ++p)
        {
            settled.processor.setNonRealtime (false);
            auto* pattern = dependencies.parameterState.getParameter ("activePattern");
            pattern->setValueNotifyingHost (pattern->convertTo0to1 ((float) ((p + 1) % 4)));

            const auto played = settled.render (120.0, true);
            ASSERT_FALSE (played.midi.empty());
            EXPECT_EQ (played.notesBefore (twoSeconds), (std::set<int> { drumNotes[(p + 1) % 4] })) << "pattern " << (p + 1) % 4;
            EXPECT_EQ (dependencies.manualPlayHead.getBpm(), 90.0 + 10.0 * ((p + 1) % 4));
        }
    }
}

} // namespace orbo::test::program_plays_at_once
