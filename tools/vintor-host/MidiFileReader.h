#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace orbo::vintor::host
{
    /** A standard MIDI file refused as a whole: the message says what is wrong and at which byte. */
    class MidiFileError : public std::runtime_error
    {
    public:
        explicit MidiFileError (const std::string& message) : std::runtime_error (message) {}
    };

    /** Reads a standard MIDI file (format 0, 1 or 2, bare or in a RIFF "RMID" file) into what a
        host plays from it: the channel messages and system-exclusive messages of every track in
        time order, each stamped with its time in seconds.

        Every track is read once (delta times, running status, meta and system-exclusive events),
        the tracks are merged once by tick (ties keep the order of the tracks, then of the file),
        and the merged events are timed in the same pass through the tempo changes of all tracks
        (120 BPM until the first one), or through an SMPTE time format. The work grows with the
        file's size times the logarithm of its number of tracks, whatever the events are.

        Meta events other than tempo changes and escaped ("F7") packets are not played. A file is
        refused when a length in it does not fit what holds it (the header, a chunk, a meta event,
        a system-exclusive message), when a track ends inside an event, when it holds another
        number of tracks than its header says, a byte no event can start with, a data byte out of
        range, or a time format of 0 ticks or an unknown frame rate. */
    std::vector<juce::MidiMessage> readMidiFile (const void* data, std::size_t size);
}
