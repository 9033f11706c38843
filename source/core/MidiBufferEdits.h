#pragma once

#include "core/ShortMidiEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace orbo::vintor
{

/** Edits of a `juce::MidiBuffer` in one pass over its storage.

    JUCE's `MidiBuffer::addEvent` looks for its place from the first event on, so adding k events
    to a buffer of n costs k x n: with the dense MIDI a host may send, a block's work grows with
    the square of its events. These work on the buffer's storage (JUCE 7's layout: each event a
    32-bit sample position, a 16-bit size and its bytes, in position order) and cost one pass;
    `tests/core/MidiBufferEditsTest.cpp` holds them to what `addEvent` makes. */

/** Limits every event's sample position to the block, 0 to numSamples - 1 (numSamples > 0), in
    place. The order stays: an event before the block comes first, one after it last. */
void limitMidiToBlock (juce::MidiBuffer& midi, int numSamples) noexcept;

/** Merges events sorted by position into `midi` (sorted by position): at equal positions the
    buffer's own events come first and the merged ones keep their order, exactly as adding them
    one by one with `addEvent` would. The buffer's storage grows only when its capacity is short,
    as `addEvent` would grow it. */
void mergeIntoMidiBuffer (juce::MidiBuffer& midi, const ShortMidiEvent* first, const ShortMidiEvent* last) noexcept;

/** Appends a message of any size at `samplePosition`, at or after the buffer's last position:
    where `addEvent` would put it, without looking for the place. A message longer than a
    buffer's event can be (65,535 bytes) is left out, as `addEvent` leaves it out; the storage
    grows as `addEvent` would grow it. The message's bytes are kept whole: `addEvent` keeps the
    same of a channel message or of a system-exclusive message that its one F7 ends, but may cut
    other bytes short (a system-exclusive message at its first F7). */
void appendToMidiBuffer (juce::MidiBuffer& midi, const juce::MidiMessage& message, int samplePosition);

} // namespace orbo::vintor
