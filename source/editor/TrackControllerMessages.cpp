/*
 * For one track, queues a centred controller change for each of its modulation sources, taking the
 * controller numbers from trackMidiMappings.
 */
#include "editor/TrackControllerMessages.h"
#include "editor/TrackMidiMappings.h"

namespace orbo::vintor
{

void queueTrackControllerMessages (AdHocMidiMessageQueue& queue, unsigned long track)
{
    jassert (track < trackMidiMappings.size());
    const auto& row = trackMidiMappings[track];

    // Index 0 of the row is the note, so the loop starts at 1; masking with 0x7f keeps each number
    // within MIDI's 0–127.
    for (size_t source = 1; source < row.size(); ++source)
        queue.push (juce::MidiMessage::controllerEvent (padMidiChannel, row[source] & 0x7f, centredControllerValue));
}

} // namespace orbo::vintor
