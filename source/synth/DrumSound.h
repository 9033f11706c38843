#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orbo::vintor
{

/** Tells the synthesiser which notes play the Drum: pitch class 2 (every D, the sequencer's note 38), on any
    channel. */
class DrumSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int midiNoteNumber) override { return midiNoteNumber % 12 == 2; }
    bool appliesToChannel (int) override { return true; }
};

} // namespace orbo::vintor
