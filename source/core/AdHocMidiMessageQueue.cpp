#include "core/AdHocMidiMessageQueue.h"

#include <cstdlib>
#include <cstdint>
#include <new>
#include <utility>

namespace orbo::vintor
{

namespace
{
    constexpr size_t cacheLineSize = 64;
    constexpr size_t firstBlockMessages = 15;
    constexpr size_t largestBlockCapacity = 512;

    constexpr size_t nextPowerOfTwo (size_t n) noexcept
    {
        size_t result = 1;
        while (result < n)
            result <<= 1;
        return result;
    }

    std::byte* alignUp (std::byte* p, size_t alignment) noexcept
    {
        const auto address = reinterpret_cast<std::uintptr_t> (p);
        return p + ((alignment - address % alignment) % alignment);
    }
}

/** One circular buffer of the ring. The consumer's fields, the producer's fields and the rest each
    start a cache line of their own. */
struct alignas (cacheLineSize) AdHocMidiMessageQueue::Block
{
    std::atomic<size_t> readIndex { 0 };
    size_t cachedWriteIndex = 0;

    alignas (cacheLineSize) std::atomic<size_t> writeIndex { 0 };
    size_t cachedReadIndex = 0;

    alignas (cacheLineSize) std::atomic<Block*> nextBlock { nullptr };
    juce::MidiMessage* slots = nullptr;
    size_t indexMask = 0;
    void* allocation = nullptr;
};

AdHocMidiMessageQueue::Block* AdHocMidiMessageQueue::makeBlock (size_t capacity) noexcept
{
    // The header and the slots share one allocation, with slack to align each of them.
    const auto bytes = sizeof (Block) + alignof (Block) - 1
                     + sizeof (juce::MidiMessage) * capacity + alignof (juce::MidiMessage) - 1;

    auto* allocation = static_cast<std::byte*> (std::malloc (bytes));
    if (allocation == nullptr)
        return nullptr;

    auto* headerMemory = alignUp (allocation, alignof (Block));
    auto* slotMemory = alignUp (headerMemory + sizeof (Block), alignof (juce::MidiMessage));

    auto* block = new (headerMemory) Block();
    block->nextBlock.store (block, std::memory_order_relaxed);
    block->slots = reinterpret_cast<juce::MidiMessage*> (slotMemory);
    block->indexMask = capacity - 1;
    block->allocation = allocation;
    return block;
}

void AdHocMidiMessageQueue::freeBlock (Block* block) noexcept
{
    auto* allocation = block->allocation;
    block->~Block();
    std::free (allocation);
}

AdHocMidiMessageQueue::AdHocMidiMessageQueue()
{
    auto* first = makeBlock (nextPowerOfTwo (firstBlockMessages + 1));
    if (first == nullptr)
        throw std::bad_alloc();

    // Whatever hands the queue to its two threads orders these stores already; release (and
    // acquire in the destructor) says so in a form that ThreadSanitizer follows, which a
    // standalone fence is not.
    readBlock.store (first, std::memory_order_release);
    writeBlock.store (first, std::memory_order_release);
}

AdHocMidiMessageQueue::~AdHocMidiMessageQueue()
{
    auto* const start = readBlock.load (std::memory_order_acquire);
    auto* block = start;

    do
    {
        const auto end = block->writeIndex.load (std::memory_order_acquire);

        for (auto i = block->readIndex.load (std::memory_order_acquire); i != end; i = (i + 1) & block->indexMask)
            block->slots[i].~MidiMessage();

        auto* next = block->nextBlock.load (std::memory_order_acquire);
        freeBlock (block);
        block = next;
    }
    while (block != start);
}

bool AdHocMidiMessageQueue::push (juce::MidiMessage&& message)
{
    auto* block = writeBlock.load (std::memory_order_relaxed);
    const auto index = block->writeIndex.load (std::memory_order_relaxed);
    const auto next = (index + 1) & block->indexMask;

    if (next != block->cachedReadIndex
        || next != (block->cachedReadIndex = block->readIndex.load (std::memory_order_acquire)))
    {
        new (block->slots + index) juce::MidiMessage (std::move (message));
        block->writeIndex.store (next, std::memory_order_release);
        return true;
    }

    // This block is full. The block after it is free unless the consumer is reading it.
    auto* following = block->nextBlock.load (std::memory_order_relaxed);

    if (following != readBlock.load (std::memory_order_acquire))
    {
        following->cachedReadIndex = following->readIndex.load (std::memory_order_acquire);
        const auto followingIndex = following->writeIndex.load (std::memory_order_relaxed);
        new (following->slots + followingIndex) juce::MidiMessage (std::move (message));
        following->writeIndex.store ((followingIndex + 1) & following->indexMask, std::memory_order_release);
        writeBlock.store (following, std::memory_order_release);
        return true;
    }

    // Every block of the ring is in use: link a new one in after this block.
    const auto capacity = largestCapacity >= largestBlockCapacity ? largestCapacity : largestCapacity * 2;
    auto* added = makeBlock (capacity);
    if (added == nullptr)
        return false;

    largestCapacity = capacity;
    new (added->slots) juce::MidiMessage (std::move (message));
    added->writeIndex.store (1, std::memory_order_relaxed);
    added->cachedWriteIndex = 1;
    added->nextBlock.store (following, std::memory_order_relaxed);
    block->nextBlock.store (added, std::memory_order_release);
    writeBlock.store (added, std::memory_order_release);
    return true;
}

void AdHocMidiMessageQueue::take (Block& block, size_t readIndex, juce::MidiMessage& out) noexcept
{
    // Swapped rather than move-assigned: JUCE's move assignment would leak heap data that `out`
    // held. With the default-constructed `out` that callers pass, nothing is freed here.
    auto& slot = block.slots[readIndex];
    std::swap (out, slot);
    slot.~MidiMessage();
    block.readIndex.store ((readIndex + 1) & block.indexMask, std::memory_order_release);
}

bool AdHocMidiMessageQueue::pop (juce::MidiMessage& out) noexcept
{
    auto* block = readBlock.load (std::memory_order_relaxed);
    auto index = block->readIndex.load (std::memory_order_relaxed);

    if (index != block->cachedWriteIndex
        || index != (block->cachedWriteIndex = block->writeIndex.load (std::memory_order_acquire)))
    {
        take (*block, index, out);
        return true;
    }

    if (block == writeBlock.load (std::memory_order_acquire))
        return false;

    // The producer has moved on, so whatever it wrote into this block is visible now: drain it
    // before moving to the next block, which holds at least one message.
    block->cachedWriteIndex = block->writeIndex.load (std::memory_order_acquire);
    index = block->readIndex.load (std::memory_order_relaxed);

    if (index != block->cachedWriteIndex)
    {
        take (*block, index, out);
        return true;
    }

    auto* next = block->nextBlock.load (std::memory_order_acquire);
    const auto nextIndex = next->readIndex.load (std::memory_order_relaxed);
    next->cachedWriteIndex = next->writeIndex.load (std::memory_order_acquire);
    readBlock.store (next, std::memory_order_release);
    take (*next, nextIndex, out);
    return true;
}

std::vector<size_t> AdHocMidiMessageQueue::getBlockCapacities() const
{
    std::vector<size_t> capacities;
    auto* const start = readBlock.load (std::memory_order_acquire);
    auto* block = start;

    do
    {
        capacities.push_back (block->indexMask + 1);
        block = block->nextBlock.load (std::memory_order_relaxed);
    }
    while (block != start);

    return capacities;
}

} // namespace orbo::vintor
