// JUCE's MidiBuffer::InOrderWriter, which the build patches into JUCE's modules
// (cmake/juce-patches/host-midi-in-order.patch) for the LV2 and VST3 wrappers' copy of a host's
// events: whatever comes, the buffer must be byte for byte what MidiBuffer::addEvent makes of the
// same calls, and each call must return what addEvent returns.

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
    using EventBytes = std::vector<juce::uint8>;

    struct WriterCall
    {
        int position;
        EventBytes bytes;
        int maxBytes = -1; // the bytes' count unless given
    };

    const EventBytes noteOnBytes { 0x90, 60, 100 };
    const EventBytes noteOffBytes { 0x80, 60, 0 };
    const EventBytes controllerBytes { 0xb0, 102, 64 };
    const EventBytes sysexBytes { 0xf0, 1, 2, 3, 0xf7 };

    EventBytes tooLongSysexBytes()
    {
        EventBytes bytes (70000, 0x11);
        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        return bytes;
    }

    struct CallShape
    {
        const char* name;
        std::vector<WriterCall> initial; // added with addEvent before the writer starts
        std::vector<WriterCall> added;
    };

    std::vector<CallShape> callShapes()
    {
        return {
            { "nothing", {}, {} },
            { "nothing added to a filled buffer", { { 0, noteOnBytes }, { 10, noteOffBytes } }, {} },
            { "in order", {}, { { 0, noteOnBytes }, { 1, controllerBytes }, { 2, sysexBytes }, { 5, noteOffBytes }, { 9, noteOnBytes } } },
            { "all at one position", {}, { { 3, noteOnBytes }, { 3, controllerBytes }, { 3, sysexBytes }, { 3, noteOffBytes } } },
            { "after the buffer's own events, some at its last position",
              { { 2, noteOnBytes }, { 7, noteOffBytes }, { 7, controllerBytes } },
              { { 7, sysexBytes }, { 7, noteOnBytes }, { 8, controllerBytes }, { 12, noteOffBytes } } },
            { "starting before the buffer's last position",
              { { 0, noteOnBytes }, { 100, noteOffBytes }, { 200, controllerBytes } },
              { { 50, sysexBytes }, { 100, noteOnBytes }, { 150, controllerBytes }, { 200, noteOffBytes }, { 250, noteOnBytes } } },
            { "out of order", {},
              { { 5, noteOnBytes }, { 3, controllerBytes }, { 7, noteOffBytes }, { 3, sysexBytes }, { 10, noteOnBytes }, { 0, controllerBytes }, { 10, noteOffBytes }, { -2, noteOnBytes } } },
            { "the extremes of int", {},
              { { INT_MIN, noteOnBytes }, { -1, controllerBytes }, { 0, noteOffBytes }, { INT_MAX, sysexBytes }, { INT_MAX, noteOnBytes }, { INT_MIN, controllerBytes } } },
            { "refused: no bytes, a data byte first, longer than an event can be",
              { { 4, controllerBytes } },
              { { 2, noteOnBytes, 0 }, { 4, { 0x40, 0x40 } }, { 6, tooLongSysexBytes() }, { 6, noteOffBytes }, { 5, noteOnBytes } } },
            { "a refused event after the last, then earlier ones",
              { { 10, noteOnBytes } },
              { { 50, tooLongSysexBytes() }, { 20, controllerBytes }, { 30, { 0x40 } }, { 25, noteOffBytes }, { 60, noteOnBytes } } },
            { "more bytes offered than the messages take", {},
              { { 1, { 0x90, 60, 100, 0x80, 60, 0 } }, { 2, { 0xc0, 5, 0x90 }, 3 }, { 3, { 0xf0, 1, 0xf7, 0x90, 1, 2 } }, { 4, { 0x90, 60 } } } },
        };
    }

    bool addWith (juce::MidiBuffer& midi, const WriterCall& addition)
    {
        return midi.addEvent (addition.bytes.data(), addition.maxBytes >= 0 ? addition.maxBytes : (int) addition.bytes.size(), addition.position);
    }

    bool addWith (juce::MidiBuffer::InOrderWriter& writer, const WriterCall& addition)
    {
        return writer.addEvent (addition.bytes.data(), addition.maxBytes >= 0 ? addition.maxBytes : (int) addition.bytes.size(), addition.position);
    }

    EventBytes storedBytes (const juce::MidiBuffer& midi)
    {
        return { midi.data.begin(), midi.data.end() };
    }
}

TEST (MidiBufferInOrderWriter, MakesWhatAddEventMakesOfEveryShape)
{
    for (const auto& shape : callShapes())
    {
        SCOPED_TRACE (shape.name);

        juce::MidiBuffer expected, actual;
        for (const auto& addition : shape.initial)
        {
            addWith (expected, addition);
            addWith (actual, addition);
        }

        juce::MidiBuffer::InOrderWriter writer { actual };
        for (size_t i = 0; i < shape.added.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << "event " << i);
            EXPECT_EQ (addWith (writer, shape.added[i]), addWith (expected, shape.added[i]));
            EXPECT_EQ (storedBytes (actual), storedBytes (expected));
        }

        EXPECT_EQ (storedBytes (actual), storedBytes (expected));
    }
}

// The wrappers hand over JUCE's own messages (the VST3 wrapper converts each event to one).
TEST (MidiBufferInOrderWriter, TakesMidiMessagesAsAddEventDoes)
{
    const juce::uint8 payload[] = { 1, 2, 3 };
    const std::pair<int, juce::MidiMessage> messages[] = {
        { 0, juce::MidiMessage::noteOn (10, 36, (juce::uint8) 127) },
        { 0, juce::MidiMessage::controllerEvent (10, 102, 3) },
        { 9, juce::MidiMessage::createSysExMessage (payload, (int) sizeof (payload)) },
        { 4, juce::MidiMessage::pitchWheel (1, 9000) },
        { 9, juce::MidiMessage::tempoMetaEvent (500000) },
        { 12, juce::MidiMessage::noteOff (10, 36) },
    };

    juce::MidiBuffer expected, actual;
    juce::MidiBuffer::InOrderWriter writer { actual };
    for (const auto& [position, message] : messages)
        EXPECT_EQ (writer.addEvent (message, position), expected.addEvent (message, position));

    EXPECT_EQ (storedBytes (actual), storedBytes (expected));
    EXPECT_EQ (actual.getNumEvents(), 6);
}
