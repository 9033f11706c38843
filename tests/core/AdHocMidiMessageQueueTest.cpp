#include <gtest/gtest.h>
#include "core/AdHocMidiMessageQueue.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace
{
    using orbo::vintor::AdHocMidiMessageQueue;
    using Capacities = std::vector<size_t>;

    /** The n-th test message: a note-on whose time stamp carries n, so order can be checked. */
    juce::MidiMessage numbered (int n)
    {
        auto message = juce::MidiMessage::noteOn (10, n % 128, (juce::uint8) (1 + n % 127));
        message.setTimeStamp (n);
        return message;
    }

    /** A system-exclusive message too long for JUCE's inline storage, so its data is on the heap. */
    juce::MidiMessage heapMessage (int n)
    {
        std::vector<juce::uint8> data (32, (juce::uint8) (n % 128));
        auto message = juce::MidiMessage::createSysExMessage (data.data(), (int) data.size());
        message.setTimeStamp (n);
        return message;
    }

    void pushNumbered (AdHocMidiMessageQueue& queue, int first, int count)
    {
        for (int n = first; n < first + count; ++n)
            ASSERT_TRUE (queue.push (numbered (n)));
    }

    /** Pops until empty; true when exactly the messages first ... first + count - 1 came out, in order. */
    ::testing::AssertionResult drainsInOrder (AdHocMidiMessageQueue& queue, int first, int count)
    {
        int expected = first;
        juce::MidiMessage out;

        for (; queue.pop (out); out = juce::MidiMessage())
        {
            if (out.getTimeStamp() != expected || ! out.isNoteOn() || out.getNoteNumber() != expected % 128)
                return ::testing::AssertionFailure() << "got message " << out.getTimeStamp() << ", expected " << expected;
            ++expected;
        }

        if (expected != first + count)
            return ::testing::AssertionFailure() << "drained " << expected - first << " of " << count;

        return ::testing::AssertionSuccess();
    }
}

TEST (AdHocMidiMessageQueue, PopOnAnEmptyQueueLeavesItsArgumentAlone)
{
    AdHocMidiMessageQueue queue;
    auto out = juce::MidiMessage::controllerEvent (10, 20, 63);

    EXPECT_FALSE (queue.pop (out));
    EXPECT_TRUE (out.isControllerOfType (20));
    EXPECT_EQ (out.getControllerValue(), 63);
    EXPECT_EQ (queue.getBlockCapacities(), Capacities { 16 });
}

TEST (AdHocMidiMessageQueue, PushingTakesTheMessageFromItsSource)
{
    AdHocMidiMessageQueue queue;
    auto message = juce::MidiMessage::noteOn (10, 36, (juce::uint8) 127);
    ASSERT_TRUE (queue.push (std::move (message)));
    EXPECT_EQ (message.getRawDataSize(), 0);

    juce::MidiMessage out;
    ASSERT_TRUE (queue.pop (out));
    EXPECT_TRUE (out.isNoteOn());
    EXPECT_EQ (out.getChannel(), 10);
    EXPECT_EQ (out.getNoteNumber(), 36);
    EXPECT_EQ (out.getVelocity(), 127);
}

TEST (AdHocMidiMessageQueue, TheSixteenthPushAddsABlockOfThirtyTwo)
{
    AdHocMidiMessageQueue queue;
    pushNumbered (queue, 0, 15);
    EXPECT_EQ (queue.getBlockCapacities(), Capacities { 16 });

    pushNumbered (queue, 15, 1);
    EXPECT_EQ (queue.getBlockCapacities(), (Capacities { 16, 32 }));
    EXPECT_TRUE (drainsInOrder (queue, 0, 16));
}

TEST (AdHocMidiMessageQueue, BlocksGrowToFiveHundredAndTwelveSlotsWhileTheConsumerStalls)
{
    AdHocMidiMessageQueue queue;
    const int filledBySixBlocks = 15 + 31 + 63 + 127 + 255 + 511;

    pushNumbered (queue, 0, filledBySixBlocks);
    EXPECT_EQ (queue.getBlockCapacities(), (Capacities { 16, 32, 64, 128, 256, 512 }));

    pushNumbered (queue, filledBySixBlocks, 1 + 511);
    EXPECT_EQ (queue.getBlockCapacities(), (Capacities { 16, 32, 64, 128, 256, 512, 512, 512 }));
    EXPECT_TRUE (drainsInOrder (queue, 0, filledBySixBlocks + 512));
}

TEST (AdHocMidiMessageQueue, DrainedBlocksAreReusedBeforeNewOnesAreMade)
{
    AdHocMidiMessageQueue queue;
    pushNumbered (queue, 0, 100);
    const Capacities grown { 16, 32, 64 };
    ASSERT_EQ (queue.getBlockCapacities(), grown);
    ASSERT_TRUE (drainsInOrder (queue, 0, 100));

    // Bursts of every size up to the ring's room wrap the indices and cross the blocks in turn.
    int next = 100;
    for (int burst = 1; burst <= 108; burst += 7)
    {
        pushNumbered (queue, next, burst);
        ASSERT_TRUE (drainsInOrder (queue, next, burst)) << "burst of " << burst;
        next += burst;
    }

    EXPECT_EQ (queue.getBlockCapacities().size(), grown.size());
    auto capacities = queue.getBlockCapacities();
    std::sort (capacities.begin(), capacities.end());
    EXPECT_EQ (capacities, grown);
}

TEST (AdHocMidiMessageQueue, MessagesWithHeapDataPassThroughAndAreFreedWithTheQueue)
{
    {
        AdHocMidiMessageQueue queue;
        for (int n = 0; n < 40; ++n)
            ASSERT_TRUE (queue.push (heapMessage (n)));

        // A pop into a message that holds heap data of its own must not leak it.
        auto out = heapMessage (99);
        ASSERT_TRUE (queue.pop (out));
        EXPECT_TRUE (out.isSysEx());
        EXPECT_EQ (out.getSysExDataSize(), 32);
        EXPECT_EQ (out.getTimeStamp(), 0.0);
    }

    // The queue was destroyed with 39 heap messages queued across three blocks; the leak check
    // is valgrind's or a sanitiser's.
}

// One producer and one consumer running at once: no message is lost, duplicated or reordered,
// while the producer's bursts grow the ring and the consumer's drains let it reuse the blocks.
TEST (AdHocMidiMessageQueueConcurrency, ProducerAndConsumerAgreeOnEveryMessage)
{
    AdHocMidiMessageQueue queue;
    constexpr int total = 200000;

    std::thread producer ([&]
    {
        for (int n = 0; n < total; ++n)
        {
            while (! queue.push (n % 1000 == 0 ? heapMessage (n) : numbered (n)))
                std::this_thread::yield();

            if (n % 4096 == 0)
                std::this_thread::yield();
        }
    });

    int received = 0, misplaced = 0;
    while (received < total)
    {
        juce::MidiMessage out;
        if (! queue.pop (out))
        {
            std::this_thread::yield();
            continue;
        }

        const bool expectedHeap = received % 1000 == 0;
        if (out.getTimeStamp() != received || out.isSysEx() != expectedHeap
            || (! expectedHeap && out.getNoteNumber() != received % 128))
            ++misplaced;

        ++received;
    }

    producer.join();
    juce::MidiMessage out;
    EXPECT_FALSE (queue.pop (out));
    EXPECT_EQ (misplaced, 0);

    for (auto capacity : queue.getBlockCapacities())
        EXPECT_LE (capacity, 512u);
}
