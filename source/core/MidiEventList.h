#pragma once

#include "core/ShortMidiEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <vector>

namespace orbo::vintor
{

/** The short MIDI events that one block adds to the block's MIDI (the sequencer's notes and
    controllers, the pad presses), in any order, in a list of fixed capacity made before the audio
    thread uses it: adding never allocates, and what does not fit is refused.

    The last `reserved` places take only `addReserved` events (the note-offs, which must reach the
    host even from a full block); `add` leaves them free. `mergeInto` sorts the list by position
    once (events of one position keep the order they were added in) and merges it into a block's
    MIDI in one pass.

    Audio thread: everything but the constructor. */
class MidiEventList
{
public:
    /** Makes room for `capacity` events, the last `reserved` of them kept for `addReserved`. */
    MidiEventList (std::size_t capacity, std::size_t reserved);

    /** Adds a message of at most three bytes at a position; false when it is longer, or when only
        the reserved places are left. */
    bool add (const juce::MidiMessage& message, int samplePosition) noexcept;

    /** `add`, which may take the reserved places too. */
    bool addReserved (const juce::MidiMessage& message, int samplePosition) noexcept;

    /** Whether `count` more events would fit without the reserved places. */
    bool hasRoomFor (std::size_t count) const noexcept { return events.size() + reserved + count <= events.capacity(); }

    void clear() noexcept { events.clear(); }
    bool isEmpty() const noexcept { return events.empty(); }
    std::size_t size() const noexcept { return events.size(); }

    /** Sorts by position, keeping the order of addition within a position. */
    void sort() noexcept;

    /** Sorts, then merges every event into `midi` (sorted by position) in one pass, after the
        buffer's own events of the same position. The list keeps its events. */
    void mergeInto (juce::MidiBuffer& midi) noexcept;

    const ShortMidiEvent* begin() const noexcept { return events.data(); }
    const ShortMidiEvent* end() const noexcept { return events.data() + events.size(); }

private:
    bool append (const juce::MidiMessage& message, int samplePosition, std::size_t placesLeftFree) noexcept;

    std::vector<ShortMidiEvent> events;
    const std::size_t reserved;

    JUCE_DECLARE_NON_COPYABLE (MidiEventList)
};

} // namespace orbo::vintor
