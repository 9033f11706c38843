/*
 * Implements the fixed-capacity event list. Both add functions go through append and differ only
 * in how many trailing places they leave free. Each event carries its index of addition, so the
 * in-place sort keeps equal positions in order, and mergeInto sorts before handing the contiguous
 * array to the one-pass buffer merge.
 */
#include "core/MidiEventList.h"

#include "core/MidiBufferEdits.h"

#include <algorithm>
#include <cstring>

namespace orbo::vintor
{

MidiEventList::MidiEventList (std::size_t capacity, std::size_t reservedPlaces)
    : reserved (std::min (reservedPlaces, capacity))
{
    events.reserve (capacity);
}

bool MidiEventList::add (const juce::MidiMessage& message, int samplePosition) noexcept
{
    return append (message, samplePosition, reserved);
}

bool MidiEventList::addReserved (const juce::MidiMessage& message, int samplePosition) noexcept
{
    return append (message, samplePosition, 0);
}

bool MidiEventList::append (const juce::MidiMessage& message, int samplePosition, std::size_t placesLeftFree) noexcept
{
    const auto numBytes = message.getRawDataSize();

    // With capacity 8 and 2 reserved, add refuses once 6 events are held (6 + 2 >= 8), while
    // addReserved fills all 8 places.
    if (numBytes <= 0 || numBytes > ShortMidiEvent::maximumBytes || events.size() + placesLeftFree >= events.capacity())
        return false;

    ShortMidiEvent event;
    event.samplePosition = samplePosition;
    // The index of addition breaks ties in sort. Clear empties the vector, so these indices start
    // from zero again after each clear.
    event.order = (std::uint32_t) events.size();
    event.numBytes = (std::uint8_t) numBytes;
    std::memcpy (event.bytes.data(), message.getRawData(), (size_t) numBytes);
    events.push_back (event); // within the capacity reserved by the constructor: never allocates
    return true;
}

void MidiEventList::sort() noexcept
{
    // std::sort works in place (std::stable_sort would ask for a buffer); the order of addition
    // breaks ties instead.
    std::sort (events.begin(), events.end(), [] (const ShortMidiEvent& a, const ShortMidiEvent& b)
    {
        return a.samplePosition != b.samplePosition ? a.samplePosition < b.samplePosition : a.order < b.order;
    });
}

void MidiEventList::mergeInto (juce::MidiBuffer& midi) noexcept
{
    sort();
    // The sort must come first, because the merge reads the events as already ordered by position.
    mergeIntoMidiBuffer (midi, begin(), end());
}

} // namespace orbo::vintor
