/*
 * Tests for edits to a juce::MidiBuffer: merging a sorted range of short events, appending a
 * message, clamping positions to a block, and MidiEventList, which sorts events, keeps places held
 * back and merges itself into a buffer. Most tests build the expected buffer with JUCE's own
 * addEvent and compare both the decoded events and the raw storage bytes. The helpers flatten a
 * buffer into comparable pairs, pack a short message into an event, and make seeded random host
 * buffers with many events sharing a position.
 */
#include "core/MidiBufferEdits.h"
#include "core/MidiEventList.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <random>
#include <vector>

namespace
{
    /** Every event of a buffer as (position, bytes), in the buffer's order. */
    std::vector<std::pair<int, std::vector<juce::uint8>>> eventsOf (const juce::MidiBuffer& midi)
    {
        // Comparing these pairs checks position, order and content, but not how the buffer lays
        // the events out in storage.
        std::vector<std::pair<int, std::vector<juce::uint8>>> events;
        for (const auto metadata : midi)
            events.push_back ({ metadata.samplePosition, { metadata.data, metadata.data + metadata.numBytes } });
        return events;
    }

    // numBytes is narrowed to a byte, and the copy fills bytes from its start, so only short
    // messages such as note-offs and channel pressure are packed here.
    orbo::vintor::ShortMidiEvent shortEvent (int position, const juce::MidiMessage& message)
    {
        orbo::vintor::ShortMidiEvent event;
        event.samplePosition = position;
        event.numBytes = (std::uint8_t) message.getRawDataSize();
        std::copy (message.getRawData(), message.getRawData() + message.getRawDataSize(), event.bytes.begin());
        return event;
    }

    /** A host's buffer of `count` events at positions 0..range-1 (many sharing one): notes,
        controllers, program changes and system exclusive messages of several lengths. */
    juce::MidiBuffer hostBuffer (std::mt19937& random, int count, int range)
    {
        // value gives 0..127. A note-on's channel is then 1 + value % 16, so 1..16, and a sysex
        // payload is 1 + value % 40 bytes, so 1..40, all filled with one value below 0x80.
        std::uniform_int_distribution<int> position (0, range - 1), kind (0, 3), value (0, 127);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
        {
            const auto at = position (random);
            switch (kind (random))
            {
                case 0:  midi.addEvent (juce::MidiMessage::noteOn (1 + value (random) % 16, value (random), (juce::uint8) value (random)), at); break;
                case 1:  midi.addEvent (juce::MidiMessage::controllerEvent (10, value (random), value (random)), at); break;
                case 2:  midi.addEvent (juce::MidiMessage::programChange (3, value (random)), at); break;
                default:
                {
                    const std::vector<juce::uint8> payload ((size_t) (1 + value (random) % 40), (juce::uint8) (value (random)));
                    midi.addEvent (juce::MidiMessage::createSysExMessage (payload.data(), (int) payload.size()), at);
                }
            }
        }
        return midi;
    }
}

// A merge gives the very buffer that adding each event with JUCE's addEvent gives: the buffer's
// own events first at a shared position, the merged ones in their order.
TEST (MidiBufferEdits, AMergeMakesWhatAddEventMakes)
{
    std::mt19937 random (7);
    std::uniform_int_distribution<int> value (0, 127);

    struct Case { int hostEvents; int mergedEvents; int range; };
    // The cases cover an empty buffer on either side, one shared position (range 1), dense
    // collisions in four positions, and a wide spread.
    const Case cases[] = { { 0, 0, 8 }, { 0, 30, 8 }, { 30, 0, 8 }, { 1, 1, 1 }, { 40, 40, 4 }, { 200, 300, 64 }, { 500, 20, 1000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hostEvents << " host events, " << c.mergedEvents << " merged within " << c.range);
        const auto host = hostBuffer (random, c.hostEvents, c.range);

        std::vector<orbo::vintor::ShortMidiEvent> merged;
        std::uniform_int_distribution<int> position (0, c.range - 1);
        for (int i = 0; i < c.mergedEvents; ++i)
            merged.push_back (shortEvent (position (random), i % 2 == 0 ? juce::MidiMessage::noteOff (10, value (random))
                                                                          : juce::MidiMessage::channelPressureChange (2, value (random))));
        // The merge gets its events in position order. The sort is stable, so events drawn at one
        // position keep their drawing order, which is the order addEvent appends them in after the
        // host's own.
        std::stable_sort (merged.begin(), merged.end(), [] (const auto& a, const auto& b) { return a.samplePosition < b.samplePosition; });

        auto expected = host;
        for (const auto& event : merged)
            expected.addEvent (event.bytes.data(), event.numBytes, event.samplePosition);

        auto actual = host;
        orbo::vintor::mergeIntoMidiBuffer (actual, merged.data(), merged.data() + merged.size());

        EXPECT_EQ (eventsOf (actual), eventsOf (expected));
        // The raw bytes must match as well, so the merge also has to write each event's header and
        // data as addEvent lays them out.
        EXPECT_EQ (std::vector<juce::uint8> (actual.data.begin(), actual.data.end()),
                   std::vector<juce::uint8> (expected.data.begin(), expected.data.end()));
    }
}

TEST (MidiBufferEdits, AMergeIntoABufferWithRoomKeepsItsStorage)
{
    juce::MidiBuffer midi;
    // 4096 bytes of room hold the note-on plus 100 three-byte note-offs and their headers, so the
    // merge has no reason to move the storage.
    midi.ensureSize (4096);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5);
    const auto* storage = midi.data.begin();

    const std::vector<orbo::vintor::ShortMidiEvent> merged (100, shortEvent (3, juce::MidiMessage::noteOff (1, 60)));
    orbo::vintor::mergeIntoMidiBuffer (midi, merged.data(), merged.data() + merged.size());

    EXPECT_EQ (midi.data.begin(), storage);
    EXPECT_EQ (midi.getNumEvents(), 101);
    // All merged events sit at 3, before the note-on at 5, so the last event time stays 5.
    EXPECT_EQ (midi.getLastEventTime(), 5);
}

// An append gives the very buffer that addEvent gives, for messages of any size: one longer than
// a buffer's event can be is left out by both.
TEST (MidiBufferEdits, AnAppendMakesWhatAddEventMakes)
{
    const auto sysex = [] (int payloadBytes)
    {
        const std::vector<juce::uint8> payload ((size_t) payloadBytes, 0x55);
        return juce::MidiMessage::createSysExMessage (payload.data(), payloadBytes);
    };

    const struct
    {
        juce::MidiMessage message;
        int position;
    } appended[] = {
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3 },
        { juce::MidiMessage::programChange (2, 5), 3 },
        { sysex (1), 4 },
        { sysex (65534), 4 },     // 65,536 bytes with its F0 and F7, a byte more than an event holds: left out
        { juce::MidiMessage::tempoMetaEvent (500000), 9 },
        { juce::MidiMessage::channelPressureChange (3, 64), 100 },
        { juce::MidiMessage::controllerEvent (16, 7, 127), 100 },
        { sysex (65533), 100 },   // the longest event; last, as addEvent's search steps wrongly over one this long
    };

    std::mt19937 random (11);
    // With range 4, host events fall at 0..3, so the appended events at 3 must land after the
    // host's own events at that position.
    for (const auto hostEvents : { 0, 6 })
    {
        SCOPED_TRACE (testing::Message() << hostEvents << " host events");
        auto expected = hostBuffer (random, hostEvents, 4);
        auto actual = expected;

        for (const auto& [message, position] : appended)
        {
            expected.addEvent (message, position);
            orbo::vintor::appendToMidiBuffer (actual, message, position);
        }

        const auto events = eventsOf (actual);
        // One fewer than appended: the 65,534-byte-payload sysex is left out by both functions.
        EXPECT_EQ (events.size(), (size_t) hostEvents + std::size (appended) - 1);
        EXPECT_EQ (events, eventsOf (expected));
        EXPECT_EQ (std::vector<juce::uint8> (actual.data.begin(), actual.data.end()),
                   std::vector<juce::uint8> (expected.data.begin(), expected.data.end()));
    }
}

// A system-exclusive message as a file may hold it, with an F7 inside: addEvent would keep only
// what comes up to that F7.
TEST (MidiBufferEdits, AnAppendKeepsTheMessageWhole)
{
    const juce::uint8 bytes[] = { 0xf0, 0x01, 0xf7, 0x02, 0xf7 };
    juce::MidiBuffer midi;
    // The five bytes F0 01 F7 02 F7 must come back as one event of five bytes at position 2.
    orbo::vintor::appendToMidiBuffer (midi, juce::MidiMessage (bytes, (int) sizeof (bytes)), 2);

    EXPECT_EQ (eventsOf (midi), (std::vector<std::pair<int, std::vector<juce::uint8>>> { { 2, { std::begin (bytes), std::end (bytes) } } }));
}

TEST (MidiBufferEdits, PositionsAreLimitedToTheBlockInTheirOrder)
{
    juce::MidiBuffer midi;
    const int positions[] = { INT_MIN, -1, 0, 17, 99, 100, 12345, INT_MAX };
    for (const auto position : positions)
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) (position & 0x7f)), position);
    const std::vector<juce::uint8> sysex { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex.data(), (int) sysex.size()), INT_MAX);

    auto expected = eventsOf (midi);
    // Clamping to 0..99 never reverses two positions, so the expected list keeps the buffer's
    // order. For example, INT_MIN and -1 both become 0, and 100, 12345 and INT_MAX, along with the
    // sysex after them, all become 99.
    for (auto& [position, bytes] : expected)
        position = std::clamp (position, 0, 99);

    orbo::vintor::limitMidiToBlock (midi, 100);
    EXPECT_EQ (eventsOf (midi), expected);
}

TEST (MidiEventList, SortsByPositionKeepingTheOrderOfAdditionAndRefusesWhatDoesNotFit)
{
    // Traced through the calls below, the list takes six events with two held back: plain adds
    // stop after four, and the reserved adds fill the last two.
    orbo::vintor::MidiEventList list (6, 2);
    const auto note = [] (int key) { return juce::MidiMessage::noteOn (10, key, (juce::uint8) 100); };

    EXPECT_TRUE (list.add (note (1), 7));
    EXPECT_TRUE (list.add (note (2), 3));
    EXPECT_TRUE (list.add (note (3), 7));
    // A sysex is refused whatever room is left.
    EXPECT_FALSE (list.add (juce::MidiMessage::createSysExMessage ("abc", 3), 0));   // longer than three bytes
    EXPECT_TRUE (list.hasRoomFor (1));
    // Three plain events are in, so one plain place remains.
    EXPECT_FALSE (list.hasRoomFor (2));
    EXPECT_TRUE (list.add (note (4), 3));
    EXPECT_FALSE (list.add (note (5), 0));           // only the reserved places are left
    EXPECT_TRUE (list.addReserved (juce::MidiMessage::noteOff (10, 1), 7));
    EXPECT_TRUE (list.addReserved (juce::MidiMessage::noteOff (10, 2), 0));
    EXPECT_FALSE (list.addReserved (juce::MidiMessage::noteOff (10, 3), 0));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (10, 102, 1), 7);
    // The controller already in the buffer at 7 must stay ahead of the list's events at 7.
    list.mergeInto (midi);

    std::vector<std::pair<int, int>> order;   // (position, second byte)
    for (const auto metadata : midi)
        order.emplace_back (metadata.samplePosition, metadata.data[1]);

    // Position 0 holds the note-off for key 2, and position 3 holds notes 2 then 4 in the order
    // they were added. Position 7 holds the controller 102, then notes 1 and 3, then the note-off
    // for key 1.
    EXPECT_EQ (order, (std::vector<std::pair<int, int>> { { 0, 2 }, { 3, 2 }, { 3, 4 }, { 7, 102 }, { 7, 1 }, { 7, 3 }, { 7, 1 } }));
}
