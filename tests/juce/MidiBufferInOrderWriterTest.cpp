// JUCE's MidiBuffer::InOrderWriter, which the build patches into JUCE's modules
// (cmake/juce-patches/host-midi-in-order.patch) for the LV2 and VST3 wrappers' copy of a host's
// events: whatever comes, in order, in several runs in order or in none, the buffer must be after
// finish() byte for byte what MidiBuffer::addEvent makes of the same calls, and each call must
// return what addEvent returns.

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using EventBytes = std::vector<juce::uint8>;

    // One addition made the same way to a plain MidiBuffer and to the writer, so their results can
    // be compared. A maxBytes of -1 passes the vector's own length, while an explicit value can
    // offer fewer bytes (0 for "no bytes") or exactly as many as are stored.
    struct WriterCall
    {
        int position;
        EventBytes bytes;
        int maxBytes = -1; // the bytes' count unless given
    };

    // Fixed messages the shapes reuse: a note-on, a note-off, a controller and a five-byte sysex
    // framed by 0xf0 and 0xf7.
    const EventBytes noteOnBytes { 0x90, 60, 100 };
    const EventBytes noteOffBytes { 0x80, 60, 0 };
    const EventBytes controllerBytes { 0xb0, 102, 64 };
    const EventBytes sysexBytes { 0xf0, 1, 2, 3, 0xf7 };

    // A 70,000-byte sysex that the shapes use as the event too long to store. Only its first and
    // last bytes are set to the sysex framing.
    EventBytes tooLongSysexBytes()
    {
        EventBytes bytes (70000, 0x11);
        bytes.front() = 0xf0;
        bytes.back() = 0xf7;
        return bytes;
    }

    /** The controller `index` (up to 16,383): its number and value tell it from every other. */
    EventBytes controller (int index)
    {
        // The status 0xb9 is a controller on channel 10. For example, index 300 gives number 2 and
        // value 44. Up to 16,383 both bytes stay below 128, so each index gives a distinct event
        // that shows up if it is misplaced.
        return { 0xb9, (juce::uint8) (index / 128), (juce::uint8) (index % 128) };
    }

    /** What a VST3 host gives a wrapper that maps controllers to parameters: each parameter's
        points in time order, queue after queue, then the event list in time order. Positions
        repeat within and across the queues. */
    std::vector<WriterCall> queueAfterQueue (int queues, int pointsPerQueue, int events)
    {
        // Each queue's positions are shifted by 0, 1 or 2 steps, so positions repeat across queues
        // and can pass 512. With 40 points, queue 2's last point lands at 41 * 512 / 40 = 524.
        // Indexing controllers by `calls.size()` keeps every controller unique across all the
        // queues.
        std::vector<WriterCall> calls;
        for (int queue = 0; queue < queues; ++queue)
            for (int point = 0; point < pointsPerQueue; ++point)
                calls.push_back ({ (point + queue % 3) * 512 / pointsPerQueue, controller ((int) calls.size()) });
        // The event list alternates note-ons and sysexes at rising positions, which go back to 0
        // after the queues' last positions.
        for (int event = 0; event < events; ++event)
            calls.push_back ({ event * 512 / events, event % 2 == 0 ? noteOnBytes : sysexBytes });
        return calls;
    }

    /** Events in no order, most positions taken several times. */
    std::vector<WriterCall> noOrder (int count)
    {
        std::vector<WriterCall> calls;
        // A fixed-seed linear congruential sequence, so every run sees the same order. Unsigned
        // arithmetic wraps modulo 2^32 by definition.
        std::uint32_t state = 12345;
        for (int i = 0; i < count; ++i)
        {
            state = state * 1664525u + 1013904223u;
            // The top five bits give positions 0 to 31, so 500 events share 32 positions many
            // times over. Every fifth event is a sysex, to mix sizes.
            calls.push_back ({ (int) (state >> 27), i % 5 == 0 ? sysexBytes : controller (i) });
        }
        return calls;
    }

    // A named case for the test. `initial` goes into both buffers through addEvent before the
    // writer exists, and `added` goes through the writer on one side and through addEvent on the
    // other.
    struct CallShape
    {
        const char* name;
        std::vector<WriterCall> initial; // added with addEvent before the writer starts
        std::vector<WriterCall> added;
    };

    // The cases cover an empty writer, events before and at the buffer's own last position,
    // extreme ints, refused events mixed with accepted ones, and several sorted runs. A case built
    // from `queueAfterQueue` or `noOrder` holds hundreds of calls.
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
            { "two runs in order", {},
              { { 0, controller (0) }, { 4, controller (1) }, { 9, sysexBytes }, { 1, controller (2) }, { 4, controller (3) }, { 12, noteOnBytes } } },
            { "three runs in order, the last alone at the end", {},
              { { 0, controller (0) }, { 5, sysexBytes }, { 2, controller (1) }, { 7, controller (2) }, { 1, noteOnBytes }, { 3, controller (3) }, { 9, noteOffBytes } } },
            { "runs with equal positions across them", {},
              { { 2, controller (0) }, { 4, controller (1) }, { 4, controller (2) }, { 8, controller (3) },
                { 2, controller (4) }, { 4, controller (5) }, { 8, controller (6) }, { 8, controller (7) },
                { 4, controller (8) }, { 4, controller (9) }, { 4, sysexBytes },
                { 0, controller (10) }, { 8, controller (11) } } },
            { "runs after the buffer's own events, reaching back into them",
              { { 3, noteOnBytes }, { 6, noteOffBytes }, { 6, controller (0) } },
              { { 6, controller (1) }, { 9, controller (2) }, { 0, controller (3) }, { 6, controller (4) }, { 3, controller (5) }, { 6, sysexBytes } } },
            { "refused events between the runs",
              { { 4, controller (0) } },
              { { 8, controller (1) }, { 2, tooLongSysexBytes() }, { 3, controller (2) }, { 1, { 0x40 } }, { 4, controller (3) }, { 0, noteOnBytes, 0 }, { 0, controller (4) } } },
            { "eighteen parameters' points queue after queue, then an event list", {}, queueAfterQueue (18, 40, 100) },
            { "one parameter's points, then an event list", {}, queueAfterQueue (1, 300, 300) },
            { "an event list in no order", {}, noOrder (500) },
        };
    }

    bool addWith (juce::MidiBuffer& midi, const WriterCall& addition)
    {
        // A negative maxBytes means "use the stored length". Otherwise the given count is passed
        // even when it differs from the vector's size.
        return midi.addEvent (addition.bytes.data(), addition.maxBytes >= 0 ? addition.maxBytes : (int) addition.bytes.size(), addition.position);
    }

    bool addWith (juce::MidiBuffer::InOrderWriter& writer, const WriterCall& addition)
    {
        return writer.addEvent (addition.bytes.data(), addition.maxBytes >= 0 ? addition.maxBytes : (int) addition.bytes.size(), addition.position);
    }

    EventBytes storedBytes (const juce::MidiBuffer& midi)
    {
        // Copies MidiBuffer's public byte array, so a comparison covers each event's stored
        // position, size and bytes as well as their order.
        return { midi.data.begin(), midi.data.end() };
    }
}

TEST (MidiBufferInOrderWriter, MakesWhatAddEventMakesOfEveryShape)
{
    for (const auto& shape : callShapes())
    {
        // Names the case in any failure message, since all cases run in one test.
        SCOPED_TRACE (shape.name);

        juce::MidiBuffer expected, actual, scratch;
        for (const auto& addition : shape.initial)
        {
            addWith (expected, addition);
            addWith (actual, addition);
        }

        juce::MidiBuffer::InOrderWriter writer { actual, scratch };
        for (size_t i = 0; i < shape.added.size(); ++i)
            EXPECT_EQ (addWith (writer, shape.added[i]), addWith (expected, shape.added[i])) << "event " << i;
        // The writer's result is only compared after finish(), as the file's opening comment
        // requires.
        writer.finish();

        EXPECT_EQ (storedBytes (actual), storedBytes (expected));
        // Whatever the writer used the scratch buffer for, it must leave it empty.
        EXPECT_TRUE (scratch.isEmpty());
    }
}

// A wrapper reserves its buffer and the scratch buffer once; a block that fits sorts in that
// storage, and the buffer keeps its own (an odd number of merge passes ends in the scratch buffer).
TEST (MidiBufferInOrderWriter, SortsInTheStorageItIsGivenWhenTheEventsFit)
{
    // Runs of 50 controllers each, with no events.
    for (const auto queues : { 2, 3, 18 })
    {
        SCOPED_TRACE (testing::Message() << queues << " runs");
        const auto calls = queueAfterQueue (queues, 50, 0);

        juce::MidiBuffer expected, actual, scratch;
        // Both buffers are reserved up front, and the test relies on all the runs' events fitting
        // in those 16,384 bytes.
        actual.ensureSize (16384);
        scratch.ensureSize (16384);
        // The scratch buffer starts with an event, so the final emptiness check shows that the
        // writer clears it.
        scratch.addEvent (sysexBytes.data(), (int) sysexBytes.size(), 0);
        // Storage addresses are taken before writing. If they are equal afterwards, neither buffer
        // was reallocated and the two were not left swapped.
        const auto* bufferStorage = actual.data.getRawDataPointer();
        const auto* scratchStorage = scratch.data.getRawDataPointer();

        juce::MidiBuffer::InOrderWriter writer { actual, scratch };
        for (const auto& call : calls)
        {
            addWith (writer, call);
            addWith (expected, call);
        }
        writer.finish();

        EXPECT_EQ (storedBytes (actual), storedBytes (expected));
        EXPECT_EQ (actual.data.getRawDataPointer(), bufferStorage);
        EXPECT_EQ (scratch.data.getRawDataPointer(), scratchStorage);
        EXPECT_TRUE (scratch.isEmpty());
    }
}

// The wrappers hand over JUCE's own messages (the VST3 wrapper converts each event to one).
TEST (MidiBufferInOrderWriter, TakesMidiMessagesAsAddEventDoes)
{
    const juce::uint8 payload[] = { 1, 2, 3 };
    // Positions arrive out of order and repeat (9 before 4, two at 0), and the list includes a
    // sysex and a tempo meta event.
    const std::pair<int, juce::MidiMessage> messages[] = {
        { 0, juce::MidiMessage::noteOn (10, 36, (juce::uint8) 127) },
        { 0, juce::MidiMessage::controllerEvent (10, 102, 3) },
        { 9, juce::MidiMessage::createSysExMessage (payload, (int) sizeof (payload)) },
        { 4, juce::MidiMessage::pitchWheel (1, 9000) },
        { 9, juce::MidiMessage::tempoMetaEvent (500000) },
        { 12, juce::MidiMessage::noteOff (10, 36) },
    };

    juce::MidiBuffer expected, actual, scratch;
    juce::MidiBuffer::InOrderWriter writer { actual, scratch };
    for (const auto& [position, message] : messages)
        EXPECT_EQ (writer.addEvent (message, position), expected.addEvent (message, position));
    writer.finish();

    EXPECT_EQ (storedBytes (actual), storedBytes (expected));
    // All six messages must be stored, so none was refused or lost.
    EXPECT_EQ (actual.getNumEvents(), 6);
}
