// A host that sets a program or a state and renders at once, faster than real time (an export right
// after a program change, a batch renderer that runs no message loop), through the built VST3 as
// JUCE hosts it: the plug-in runs its message loop on a thread of its own, and the host calls from
// its own thread. What it sets is what the next block plays.

#include "HostedPlugin.h"
#include "core/VintorPluginProcessor.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace orbo::test::host::loads
{
namespace
{
    /** The host's transport, playing from position 0 at one tempo: each block's position follows
        from the samples rendered before it. */
    class TransportFromZero : public juce::AudioPlayHead
    {
    public:
        explicit TransportFromZero (double beatsPerMinute) : bpm (beatsPerMinute) {}

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setTimeSignature (TimeSignature { 4, 4 });
            info.setIsPlaying (true);
            info.setTimeInSamples (samples);
            info.setTimeInSeconds ((double) samples / sampleRate);
            info.setPpqPosition ((double) samples / sampleRate * bpm / 60.0);
            return info;
        }

        void advance (int numSamples) noexcept { samples += numSamples; }

    private:
        double bpm;
        juce::int64 samples = 0;
    };

    /** A note-on the plug-in sent: its sample from the transport's start and its note number. */
    using NoteOns = std::vector<std::pair<juce::int64, int>>;

    /** Two seconds from position 0, rendered at once; the note-ons on the plug-in's MIDI output. */
    NoteOns renderTwoSeconds (juce::AudioPluginInstance& instance, double bpm)
    {
        TransportFromZero transport (bpm);
        instance.setPlayHead (&transport);

        const auto numChannels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (numChannels, maximumBlockSize);
        juce::MidiBuffer midi;
        NoteOns noteOns;

        for (juce::int64 start = 0; start < 2 * (juce::int64) sampleRate; start += maximumBlockSize)
        {
            buffer.clear();
            midi.clear();
            instance.processBlock (buffer, midi);

            for (const auto event : midi)
                if (event.getMessage().isNoteOn())
                    noteOns.emplace_back (start + event.samplePosition, event.getMessage().getNoteNumber());

            transport.advance (maximumBlockSize);
        }

        instance.setPlayHead (nullptr);
        return noteOns;
    }

    std::set<int> notesBefore (const NoteOns& noteOns, juce::int64 sample)
    {
        std::set<int> notes;
        for (const auto& [at, note] : noteOns)
            if (at < sample)
                notes.insert (note);
        return notes;
    }

    /** The tempo of a program's active pattern, read from an instance of this build. */
    double tempoOf (int program)
    {
        VintorPluginProcessor processor;
        processor.setCurrentProgram (program);
        runPendingMessages();
        return (double) processor.getDependencies().sequencerState.getSequence().getActivePattern()->bpm.get();
    }

    class HostLoads : public testing::Test
    {
    protected:
        /** A prepared instance on the host's transport ('Master Host Sync' on: the presets leave
            it to the session), on `program`, after half a second for its message loop and timers. */
        std::unique_ptr<juce::AudioPluginInstance> instanceOn (int program)
        {
            auto instance = loader.load (vst3());

            if (instance != nullptr)
            {
                instance->prepareToPlay (sampleRate, maximumBlockSize);
                if (auto* hostSync = findParameter (*instance, "Master Host Sync"))
                    hostSync->setValueNotifyingHost (1.0f);
                instance->setCurrentProgram (program);
                runMessageLoop (500);
            }

            return instance;
        }

        PluginLoader loader;
    };

    constexpr int startProgram = 8;   // "H 1 Easy 4-4"
}

// An instance playing program 8 is given program 9 or 12, by the program parameter (JUCE's VST3
// hosting sets it, the plug-in's wrapper maps it to setCurrentProgram) or by that program's state
// block taken from another instance. The host renders at once, after one turn of its message loop
// that leaves no time for timers, or after half a second: every time, the plug-in plays what an
// instance that has been on that program for a while plays, every track from the first bar.
TEST_F (HostLoads, AProgramOrStateSetJustBeforeARenderPlaysWholeAtOnce)
{
    struct Wait
    {
        const char* name;
        std::function<void()> run;
    };

    const Wait waits[] {
        { "no turn of the message loop", [] {} },
        { "one turn of the message loop", [] { runPendingMessages(); } },
        { "half a second", [] { runMessageLoop (500); } },
    };

    for (const auto program : { 9, 12 })
    {
        auto settled = instanceOn (program);
        ASSERT_NE (settled, nullptr);
        ASSERT_EQ (settled->getCurrentProgram(), program);

        const auto bpm = tempoOf (program);
        const auto expected = renderTwoSeconds (*settled, bpm);
        ASSERT_GE (expected.size(), 20u) << "program " << program;
        EXPECT_EQ (notesBefore (expected, (juce::int64) (4 * 60.0 / bpm * sampleRate)), (std::set<int> { 36, 38, 40, 41 }))
            << "every track of program " << program << " sounds in its first bar";

        juce::MemoryBlock state;
        settled->getStateInformation (state);

        for (const auto byState : { false, true })
        {
            for (const auto& wait : waits)
            {
                SCOPED_TRACE (testing::Message() << "program " << program << " by " << (byState ? "setStateInformation" : "setCurrentProgram")
                                                 << ", " << wait.name);
                auto instance = instanceOn (startProgram);
                ASSERT_NE (instance, nullptr);

                if (byState)
                    instance->setStateInformation (state.getData(), (int) state.getSize());
                else
                    instance->setCurrentProgram (program);

                wait.run();
                const auto played = renderTwoSeconds (*instance, bpm);
                EXPECT_EQ (played.size(), expected.size());
                EXPECT_EQ (played, expected);
            }
        }
    }
}

} // namespace orbo::test::host::loads
