#pragma once

#include "core/AdHocMidiMessageQueue.h"

namespace orbo::vintor
{

/** The MIDI channel on which the pads talk to the voices. */
inline constexpr int padMidiChannel = 10;

/** The controller value that a voice reads as "no modulation". */
inline constexpr juce::uint8 centredControllerValue = 63;

/** Sets the track's four modulation controllers back to their centre: one controller change per
    source, in source order, on the pads' channel. */
void queueTrackControllerMessages (AdHocMidiMessageQueue& queue, unsigned long track);

} // namespace orbo::vintor
