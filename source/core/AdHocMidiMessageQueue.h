#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstddef>
#include <vector>

namespace orbo::vintor
{

/** A single-producer, single-consumer queue of MIDI messages from the editor (message thread) to
    the audio thread. Neither side takes a lock or waits; the consumer never allocates or frees.

    The queue is a ring of blocks, each a power-of-two circular buffer that keeps one slot free (a
    block of n slots holds n - 1 messages; equal indices mean empty). When the ring is full the
    producer links in a new block of twice the largest capacity so far, up to 512 slots: 16, 32, 64,
    128, 256, 512, 512, ... Drained blocks are reused; blocks are freed only by the destructor.

    Each index is written by one side only and published with release stores; each side keeps a
    cached copy of the other side's index and reloads it (acquire) only when its copy says full or
    empty. The block pointers and each block's two indices sit on separate cache lines. */
class alignas (64) AdHocMidiMessageQueue
{
public:
    /** Makes the first block (16 slots); throws std::bad_alloc if it cannot be allocated. */
    AdHocMidiMessageQueue();

    /** Frees the messages still queued and every block. */
    ~AdHocMidiMessageQueue();

    /** Producer thread. Moves the message into the queue (the source ends with size 0). Returns
        false, leaving the message with the caller, only when a needed new block could not be
        allocated. */
    bool push (juce::MidiMessage&& message);

    /** Consumer thread, real-time safe. Moves the oldest message into `out` and returns true, or
        returns false and leaves `out` untouched when the queue is empty. */
    bool pop (juce::MidiMessage& out) noexcept;

    /** For diagnostics and tests, producer thread only: the slot counts of the ring's blocks in
        ring order, starting with the block the consumer reads from. Allocates. */
    std::vector<size_t> getBlockCapacities() const;

private:
    struct Block;

    static Block* makeBlock (size_t capacity) noexcept;
    static void freeBlock (Block*) noexcept;
    static void take (Block&, size_t readIndex, juce::MidiMessage& out) noexcept;

    alignas (64) std::atomic<Block*> readBlock { nullptr };
    alignas (64) std::atomic<Block*> writeBlock { nullptr };
    size_t largestCapacity = 16;

    JUCE_DECLARE_NON_COPYABLE (AdHocMidiMessageQueue)
};

} // namespace orbo::vintor
