#pragma once

#include "core/ShortMidiEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace orbo::vintor
{

/** The MIDI of one render of the synthesiser, in time order at the render's rate: the events of a
    host block from `first` to `last` (those of the piece that starts at the block's sample
    `start`), their positions counted from the piece's start and multiplied by the oversampling
    factor, merged with short events already at the render's positions (the pad presses), which
    follow the host's at equal positions.

    It reads the host's buffer in place, with no copy of it, and lasts for one render. */
class RenderMidi
{
public:
    /** One event: its position in the render and its bytes. */
    struct Event
    {
        int position = 0;
        const juce::uint8* data = nullptr;
        int numBytes = 0;
    };

    RenderMidi (juce::MidiBufferIterator first, juce::MidiBufferIterator last, int start, int oversamplingFactor,
                const ShortMidiEvent* extraFirst, const ShortMidiEvent* extraLast) noexcept;

    /** The piece's events alone. */
    RenderMidi (juce::MidiBufferIterator first, juce::MidiBufferIterator last, int start, int oversamplingFactor) noexcept
        : RenderMidi (first, last, start, oversamplingFactor, nullptr, nullptr) {}

    bool isEmpty() const noexcept { return host == hostEnd && extra == extraEnd; }

    /** The next event; only when there is one. */
    Event front() const noexcept;

    /** Moves on to the event after the next one. */
    void popFront() noexcept;

private:
    bool hostComesFirst() const noexcept;
    int renderPositionOf (const juce::MidiMessageMetadata& event) const noexcept;

    juce::MidiBufferIterator host, hostEnd;
    int pieceStart = 0;
    int factor = 1;
    const ShortMidiEvent* extra = nullptr;
    const ShortMidiEvent* extraEnd = nullptr;
};

} // namespace orbo::vintor
