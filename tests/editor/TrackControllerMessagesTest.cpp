/*
 * Checks the controller messages queued for one track. The drain helper pops every message from
 * the queue and writes its raw bytes as upper-case hex. Each case can then compare the whole
 * sequence, in queue order, as a single comma-joined string.
 */
#include <gtest/gtest.h>
#include "editor/TrackControllerMessages.h"

namespace
{
    juce::StringArray drain (orbo::vintor::AdHocMidiMessageQueue& queue)
    {
        juce::StringArray bytes;
        juce::MidiMessage message;
        while (queue.pop (message))
            bytes.add (juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toUpperCase());
        return bytes;
    }
}

TEST (TrackControllerMessages, CentreTheTracksFourControllersInSourceOrder)
{
    // Every message is status B9, a controller change on MIDI channel 10, with value 3F. Track 3's
    // four controller numbers are each six above track 0's, for example 66 becomes 6C.
    const std::pair<unsigned long, const char*> cases[] = {
        { 0, "B9 66 3F,B9 67 3F,B9 70 3F,B9 71 3F" },
        { 3, "B9 6C 3F,B9 6D 3F,B9 76 3F,B9 77 3F" },
    };

    for (const auto& [track, expected] : cases)
    {
        orbo::vintor::AdHocMidiMessageQueue queue;
        orbo::vintor::queueTrackControllerMessages (queue, track);
        EXPECT_EQ (drain (queue).joinIntoString (","), expected) << "track " << track;
    }
}
