#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace orbo::vintor
{

/** One ready-made event of a compiled track: a note (note-on and note-off) or a controller value.
    Time stamps are quarter notes from the start of the track's pass, folded into the pass length.
    The messages are at most three bytes, stored inline, so copying them never allocates. */
struct SequencerEvent
{
    std::uint64_t slot = 0;          // position slot of the step that made the event
    juce::MidiMessage noteOn;        // note events only
    juce::MidiMessage noteOff;       // note events only, time stamp after trimming
    bool wrapsAround = false;        // the unfolded note-on lies beyond the end of the pass
    juce::MidiMessage controller;    // controller events only
    double noteLengthPPQ = 0.0;      // unfolded distance from note-on to note-off, after trimming

    bool isNoteEvent() const noexcept      { return statusOf (noteOn) == 0x90; }
    bool isControllerEvent() const noexcept { return statusOf (controller) == 0xb0; }

    /** The note-on's time for note events, the controller's for controller events. */
    double getTime() const noexcept
    {
        return isNoteEvent() ? noteOn.getTimeStamp() : controller.getTimeStamp();
    }

private:
    static int statusOf (const juce::MidiMessage& message) noexcept
    {
        return message.getRawDataSize() > 0 ? (message.getRawData()[0] & 0xf0) : 0;
    }
};

} // namespace orbo::vintor
