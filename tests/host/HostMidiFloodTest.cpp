// A host's flood of MIDI through the built plug-ins' own doors: 16,384 events in one block of 512
// samples, as an LV2 host's atom sequence (run), as a VST3 host's event list and as the points of
// one MIDI controller's parameter (process). Every event reaches the plug-in in the order JUCE's
// MidiBuffer::addEvent gives: the plug-in passes the host's MIDI on to its MIDI output, and the
// note-ons in the flood sound from their sample on. What the copy costs is measured by
// bench/HostMidiFloodBench.cpp.

#include "HostedPlugin.h"
#include "Lv2Instance.h"
#include "Vst3DirectProcessor.h"

#include <algorithm>
#include <ostream>

namespace orbo::test::host
{
    inline void PrintTo (const TimedMidi& event, std::ostream* stream)
    {
        *stream << "[" << event.position << ":";
        for (const auto byte : event.bytes)
            *stream << " " << (int) byte;
        *stream << "]";
    }
}

namespace
{
    using namespace orbo::test::host;

    constexpr int floodSize = 16384;
    constexpr int firstNotePosition = 128;
    /** The synthesiser splits its render at events no closer than JUCE's 32 samples apart, so a
        note may sound up to 31 samples before its position; before this, all is silent. */
    constexpr int silentUntil = firstNotePosition - 32;

    /** `count` events in time order over a block, many at each sample: controllers 102-119 on
        channel 10 and, from sample 128 on, a Kick note every 64th event. */
    std::vector<TimedMidi> hostFlood (int count)
    {
        std::vector<TimedMidi> events;
        for (int i = 0; i < count; ++i)
        {
            const auto position = (int) ((std::int64_t) i * maximumBlockSize / count);
            if (position >= firstNotePosition && i % 64 == 0)
                events.push_back ({ position, { 0x99, 36, (juce::uint8) (1 + i % 127) } });
            else
                events.push_back ({ position, { 0xb9, (juce::uint8) (102 + i % 18), (juce::uint8) (i % 128) } });
        }
        return events;
    }

    void expectSameEvents (const std::vector<TimedMidi>& actual, const std::vector<TimedMidi>& expected)
    {
        ASSERT_EQ (actual.size(), expected.size());
        const auto [got, wanted] = std::mismatch (actual.begin(), actual.end(), expected.begin());
        EXPECT_TRUE (got == actual.end()) << "event " << (got - actual.begin()) << " is " << testing::PrintToString (*got)
                                          << " instead of " << testing::PrintToString (*wanted);
    }

    /** A note-on or controller of the flood as a VST3 host sends it. */
    Steinberg::Vst::Event toVst3Event (const TimedMidi& midi)
    {
        Steinberg::Vst::Event event {};
        event.sampleOffset = midi.position;
        if ((midi.bytes[0] & 0xf0) == 0x90)
        {
            event.type = Steinberg::Vst::Event::kNoteOnEvent;
            event.noteOn = { (Steinberg::int16) (midi.bytes[0] & 0x0f), (Steinberg::int16) midi.bytes[1], 0.0f, midi.bytes[2] / 127.0f, 0, -1 };
        }
        else
        {
            event.type = Steinberg::Vst::Event::kLegacyMIDICCOutEvent;
            event.midiCCOut = { midi.bytes[1], (Steinberg::int8) (midi.bytes[0] & 0x0f), (Steinberg::int8) midi.bytes[2], 0 };
        }
        return event;
    }

    /** A note-on or controller the VST3 plug-in sends, as MIDI (other events come out empty). */
    TimedMidi toTimedMidi (const Steinberg::Vst::Event& event)
    {
        if (event.type == Steinberg::Vst::Event::kNoteOnEvent)
            return { event.sampleOffset, { (juce::uint8) (0x90 | event.noteOn.channel), (juce::uint8) event.noteOn.pitch,
                                           (juce::uint8) juce::roundToInt (event.noteOn.velocity * 127.0f) } };
        if (event.type == Steinberg::Vst::Event::kLegacyMIDICCOutEvent && event.midiCCOut.controlNumber < 128)
            return { event.sampleOffset, { (juce::uint8) (0xb0 | event.midiCCOut.channel), event.midiCCOut.controlNumber,
                                           (juce::uint8) event.midiCCOut.value } };
        return { event.sampleOffset, {} };
    }

    /** JUCE's VST3 wrapper passes a plug-in's first 2,048 events of a block to the host. */
    constexpr size_t vst3OutputLimit = 2048;

    std::vector<TimedMidi> firstEvents (std::vector<TimedMidi> events, size_t count)
    {
        events.resize (std::min (events.size(), count));
        return events;
    }
}

TEST (HostMidiFlood, TheLv2PassesOnEveryEventOfAFloodInItsOrder)
{
    Lv2Instance plugin (juce::File (VINTOR_LV2_BUNDLE), VINTOR_LV2_URI, sampleRate, maximumBlockSize);
    ASSERT_EQ (plugin.getError(), juce::String());

    const auto flood = hostFlood (floodSize);
    plugin.setInput (flood);
    plugin.run (maximumBlockSize);

    expectSameEvents (plugin.getMidiOutput(), flood);
    EXPECT_EQ (plugin.peak (0, silentUntil), 0.0f);
    EXPECT_GT (plugin.peak (firstNotePosition, maximumBlockSize), 0.01f);
}

// The VST3 plug-in's MIDI output shows the first 2,048 events; the notes further on show by sound.
// A flood of controllers sent as points of one MIDI controller's parameter (hosts send controllers
// so to a plug-in that maps them to parameters, as JUCE's wrapper does) takes the same way.
TEST (HostMidiFlood, TheVst3TakesAFloodOfEventsAndOfControllerParameterPoints)
{
    PluginLoader loader;
    auto instance = loader.load (vst3());
    ASSERT_NE (instance, nullptr);
    instance->enableAllBuses();
    instance->prepareToPlay (sampleRate, maximumBlockSize);
    Vst3DirectProcessor plugin (*instance);
    ASSERT_TRUE (plugin.isValid());

    const auto flood = hostFlood (floodSize);
    {
        EventList events, output;
        ParameterChanges noChanges;
        std::transform (flood.begin(), flood.end(), std::back_inserter (events.events), toVst3Event);
        ASSERT_TRUE (plugin.process (maximumBlockSize, events, noChanges, output));

        std::vector<TimedMidi> sent;
        std::transform (output.events.begin(), output.events.end(), std::back_inserter (sent), toTimedMidi);
        expectSameEvents (sent, firstEvents (flood, vst3OutputLimit));
        EXPECT_EQ (plugin.peak (0, silentUntil), 0.0f);
        EXPECT_GT (plugin.peak (firstNotePosition, maximumBlockSize), 0.01f);
    }

    auto* controller = findParameter (*instance, "MIDI CC 9|102");
    auto* hostedController = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (controller);
    ASSERT_NE (hostedController, nullptr);
    {
        EventList noEvents, output;
        ParameterChanges changes;
        auto& queue = changes.queues.emplace_back ((Steinberg::Vst::ParamID) hostedController->getParameterID().getLargeIntValue());
        std::vector<TimedMidi> expected;
        for (int i = 0; i < floodSize; ++i)
        {
            const auto position = (int) ((std::int64_t) i * maximumBlockSize / floodSize);
            const auto value = i % 128;
            queue.points.emplace_back (position, value / 128.0);
            expected.push_back ({ position, { 0xb9, 102, (juce::uint8) value } });
        }
        ASSERT_TRUE (plugin.process (maximumBlockSize, noEvents, changes, output));

        std::vector<TimedMidi> sent;
        std::transform (output.events.begin(), output.events.end(), std::back_inserter (sent), toTimedMidi);
        expectSameEvents (sent, firstEvents (expected, vst3OutputLimit));
    }

    instance->releaseResources();
}
