#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace orbo::vintor::host
{
    /** The host MIDI of a render, handed to the plug-in block by block. Filling a block appends
        its events in order, so a render costs time in proportion to its events, however many
        share a block or a sample. */
    class InputMidiSchedule
    {
    public:
        /** The events of two lists stamped in seconds, each in time order (the notes of the command
            line and a MIDI file's events), merged at their sample positions at `sampleRate`, the
            notes first at one sample; what falls at or after `totalSamples` is left out. */
        InputMidiSchedule (std::vector<juce::MidiMessage> notes, std::vector<juce::MidiMessage> fileEvents,
                           double sampleRate, juce::int64 totalSamples);

        /** Replaces `midi` with the events of the block [blockStart, blockStart + blockLength), at
            positions within the block. Blocks are asked for one after the other from sample 0. */
        void fillBlock (juce::MidiBuffer& midi, juce::int64 blockStart, int blockLength);

    private:
        std::vector<juce::MidiMessage> events;  // stamped with sample positions
        std::size_t nextEvent = 0;
    };
}
