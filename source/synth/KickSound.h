#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orbo::vintor
{

/** Tells the synthesiser which notes play the Kick: pitch class 0 (every C, the sequencer's note 36), on any
    channel. */
class KickSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int midiNoteNumber) override { return midiNoteNumber % 12 == 0; }
    bool appliesToChannel (int) override { return true; }
};

} // namespace orbo::vintor
