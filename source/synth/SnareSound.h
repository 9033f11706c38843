#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orbo::vintor
{

/** Tells the synthesiser which notes play the Snare: pitch class 4 (every E, the sequencer's note 40), on any
    channel. */
class SnareSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int midiNoteNumber) override { return midiNoteNumber % 12 == 4; }
    bool appliesToChannel (int) override { return true; }
};

} // namespace orbo::vintor
