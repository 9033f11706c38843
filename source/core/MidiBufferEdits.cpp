#include "core/MidiBufferEdits.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace orbo::vintor
{
namespace
{
    constexpr int headerBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));

    int positionAt (const juce::uint8* event) noexcept
    {
        return juce::readUnaligned<juce::int32> (event);
    }

    int totalBytesAt (const juce::uint8* event) noexcept
    {
        return headerBytes + (int) juce::readUnaligned<juce::uint16> (event + sizeof (juce::int32));
    }

    /** Writes an event (its position, its size, its bytes) and returns where the next one goes. */
    juce::uint8* write (juce::uint8* destination, int samplePosition, const juce::uint8* bytes, int numBytes) noexcept
    {
        juce::writeUnaligned<juce::int32> (destination, samplePosition);
        juce::writeUnaligned<juce::uint16> (destination + sizeof (juce::int32), (juce::uint16) numBytes);
        std::memcpy (destination + headerBytes, bytes, (size_t) numBytes);
        return destination + headerBytes + numBytes;
    }
}

void limitMidiToBlock (juce::MidiBuffer& midi, int numSamples) noexcept
{
    jassert (numSamples > 0);
    const auto last = numSamples - 1;

    auto* const end = midi.data.end();
    for (auto* event = midi.data.begin(); event < end; event += totalBytesAt (event))
    {
        const auto position = positionAt (event);
        if (position < 0 || position > last)
            juce::writeUnaligned<juce::int32> (event, std::clamp (position, 0, last));
    }
}

void mergeIntoMidiBuffer (juce::MidiBuffer& midi, const ShortMidiEvent* first, const ShortMidiEvent* last) noexcept
{
    int addedBytes = 0;
    for (auto* event = first; event != last; ++event)
        addedBytes += headerBytes + event->numBytes;

    if (addedBytes == 0)
        return;

    // The buffer's own events move to the end of the grown storage; the merge then writes from the
    // front, never past what it has still to read (it has written at most the added bytes more
    // than it has read).
    auto& data = midi.data;
    const auto ownBytes = data.size();
    data.resize (ownBytes + addedBytes);

    auto* const base = data.begin();
    std::memmove (base + addedBytes, base, (size_t) ownBytes);

    auto* read = base + addedBytes;
    auto* const readEnd = read + ownBytes;
    auto* written = base;

    for (auto* event = first; event != last; ++event)
    {
        while (read < readEnd && positionAt (read) <= event->samplePosition)
        {
            const auto size = totalBytesAt (read);
            std::memmove (written, read, (size_t) size);
            written += size;
            read += size;
        }

        written = write (written, event->samplePosition, event->bytes.data(), event->numBytes);
    }

    // Every added event is written: the rest of the buffer's own events already lie in place.
    jassert (written == read);
}

void appendToMidiBuffer (juce::MidiBuffer& midi, const juce::MidiMessage& message, int samplePosition)
{
    const auto numBytes = message.getRawDataSize();
    if (numBytes <= 0 || numBytes > std::numeric_limits<juce::uint16>::max())
        return;

    auto& data = midi.data;
    const auto end = data.size();
    data.resize (end + headerBytes + numBytes);
    write (data.begin() + end, samplePosition, message.getRawData(), numBytes);
}

} // namespace orbo::vintor
