// A host's flood of MIDI through the built plug-ins' own doors: 16,384 events in one block of 512
// samples, as an LV2 host's atom sequence (run), as a VST3 host's event list, as the points of
// one MIDI controller's parameter and as the points of eighteen controllers' parameters beside an
// event list (process). Every event reaches the plug-in in the order JUCE's MidiBuffer::addEvent
// gives: the plug-in passes the host's MIDI on to its MIDI output, and the note-ons in the flood
// sound from their sample on. What the copy costs is measured by bench/HostMidiFloodBench.cpp.

#include "HostedPlugin.h"
#include "Lv2Instance.h"
#include "Vst3DirectProcessor.h"

#include <algorithm>
#include <memory>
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

    std::vector<TimedMidi> sentBy (const EventList& output)
    {
        std::vector<TimedMidi> sent;
        std::transform (output.events.begin(), output.events.end(), std::back_inserter (sent), toTimedMidi);
        return sent;
    }

    /** The flood as a VST3 host sends it to a plug-in that takes controllers as parameters: the
        controllers in turns, eighteen as the points of their parameters (`queues`, one for each of
        102-119), the next eighteen as events, and the notes as events. Returns the order addEvent
        gives the wrapper's copy of them: the queues one after another, then the event list, each
        event after those at its position before it. */
    std::vector<TimedMidi> sendInterleaved (const std::vector<TimedMidi>& flood, ParameterChanges& queues, EventList& events)
    {
        std::vector<std::vector<TimedMidi>> queued (queues.queues.size());
        std::vector<TimedMidi> listed;
        for (size_t i = 0; i < flood.size(); ++i)
        {
            const auto& midi = flood[i];
            if ((midi.bytes[0] & 0xf0) == 0xb0 && (i / 18) % 2 == 0)
            {
                const auto queue = (size_t) (midi.bytes[1] - 102);
                queues.queues[queue].points.emplace_back (midi.position, midi.bytes[2] / 128.0);
                queued[queue].push_back (midi);
            }
            else
            {
                events.events.push_back (toVst3Event (midi));
                listed.push_back (midi);
            }
        }

        std::vector<TimedMidi> copied;
        for (const auto& points : queued)
            copied.insert (copied.end(), points.begin(), points.end());
        copied.insert (copied.end(), listed.begin(), listed.end());
        std::stable_sort (copied.begin(), copied.end(), [] (const auto& a, const auto& b) { return a.position < b.position; });
        return copied;
    }
    /** The built VST3 through JUCE's hosting, every output bus enabled, its process called directly. */
    class Vst3MidiFlood : public testing::Test
    {
    protected:
        void SetUp() override
        {
            instance = loader.load (vst3());
            ASSERT_NE (instance, nullptr);
            instance->enableAllBuses();
            instance->prepareToPlay (sampleRate, maximumBlockSize);
            plugin = std::make_unique<Vst3DirectProcessor> (*instance);
            ASSERT_TRUE (plugin->isValid());
        }

        void TearDown() override
        {
            if (instance != nullptr)
                instance->releaseResources();
        }

        PluginLoader loader;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<Vst3DirectProcessor> plugin;
    };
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
TEST_F (Vst3MidiFlood, TakesAFloodOfEventsAndOfControllerParameterPoints)
{
    const auto flood = hostFlood (floodSize);
    {
        EventList events, output;
        ParameterChanges noChanges;
        std::transform (flood.begin(), flood.end(), std::back_inserter (events.events), toVst3Event);
        ASSERT_TRUE (plugin->process (maximumBlockSize, events, noChanges, output));

        expectSameEvents (sentBy (output), firstEvents (flood, vst3OutputLimit));
        EXPECT_EQ (plugin->peak (0, silentUntil), 0.0f);
        EXPECT_GT (plugin->peak (firstNotePosition, maximumBlockSize), 0.01f);
    }

    const auto controller = controllerParameter (*instance, 102);
    ASSERT_NE (controller, 0u);
    {
        EventList noEvents, output;
        ParameterChanges changes;
        auto& queue = changes.queues.emplace_back (controller);
        std::vector<TimedMidi> expected;
        for (int i = 0; i < floodSize; ++i)
        {
            const auto position = (int) ((std::int64_t) i * maximumBlockSize / floodSize);
            const auto value = i % 128;
            queue.points.emplace_back (position, value / 128.0);
            expected.push_back ({ position, { 0xb9, 102, (juce::uint8) value } });
        }
        ASSERT_TRUE (plugin->process (maximumBlockSize, noEvents, changes, output));
        expectSameEvents (sentBy (output), firstEvents (expected, vst3OutputLimit));
    }
}

// A VST3 host sends each controller as the points of its own parameter, beside the event list: the
// wrapper copies eighteen sources, each in time order, one after another. The first block's
// 16,384 events show their first 2,048 and the notes further on by sound; a block of 2,048 shows
// every event.
TEST_F (Vst3MidiFlood, TakesEighteenControllersParametersInterleavedWithEvents)
{
    std::vector<Steinberg::Vst::ParamID> controllers;
    for (int number = 102; number <= 119; ++number)
        controllers.push_back (controllerParameter (*instance, number));
    ASSERT_EQ (std::count (controllers.begin(), controllers.end(), 0u), 0);

    for (const auto count : { floodSize, (int) vst3OutputLimit })
    {
        SCOPED_TRACE (testing::Message() << count << " events");
        ParameterChanges changes;
        for (const auto id : controllers)
            changes.queues.emplace_back (id);
        EventList events, output;
        const auto expected = sendInterleaved (hostFlood (count), changes, events);

        ASSERT_TRUE (plugin->process (maximumBlockSize, events, changes, output));
        expectSameEvents (sentBy (output), firstEvents (expected, vst3OutputLimit));
        if (count == floodSize)
        {
            EXPECT_EQ (plugin->peak (0, silentUntil), 0.0f);
            EXPECT_GT (plugin->peak (firstNotePosition, maximumBlockSize), 0.01f);
        }
    }
}
