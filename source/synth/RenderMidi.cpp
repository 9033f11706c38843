/*
 * Walks two time-ordered event sequences as one: host events, shifted to the piece's start and
 * scaled by the oversampling factor, and pad events already at render positions. front() and
 * popFront() make the same choice, so each pop removes the event that front() returned.
 */
#include "synth/RenderMidi.h"

namespace orbo::vintor
{

RenderMidi::RenderMidi (juce::MidiBufferIterator first, juce::MidiBufferIterator last, int start, int oversamplingFactor,
                        const ShortMidiEvent* extraFirst, const ShortMidiEvent* extraLast) noexcept
    : host (first),
      hostEnd (last),
      pieceStart (start),
      factor (oversamplingFactor),
      extra (extraFirst),
      extraEnd (extraLast)
{
}

int RenderMidi::renderPositionOf (const juce::MidiMessageMetadata& event) const noexcept
{
    // Host positions are limited to the block before they get here, so this stays within the
    // piece's render.
    return (event.samplePosition - pieceStart) * factor;
}

bool RenderMidi::hostComesFirst() const noexcept
{
    if (host == hostEnd)
        return false;

    // Ties go to the host: host sample 130, piece start 128 and factor 4 give 8, which is taken
    // before a pad event at 8.
    return extra == extraEnd || renderPositionOf (*host) <= extra->samplePosition;
}

RenderMidi::Event RenderMidi::front() const noexcept
{
    if (hostComesFirst())
    {
        const auto event = *host;
        return { renderPositionOf (event), event.data, event.numBytes };
    }

    return { extra->samplePosition, extra->bytes.data(), (int) extra->numBytes };
}

void RenderMidi::popFront() noexcept
{
    if (hostComesFirst())
        ++host;
    else if (extra != extraEnd)
        ++extra;
}

} // namespace orbo::vintor
