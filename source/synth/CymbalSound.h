#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orbo::vintor
{

/** Tells the synthesiser which notes play the Cymbal: pitch class 5 (every F, the sequencer's note 41), on any
    channel. */
class CymbalSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int midiNoteNumber) override { return midiNoteNumber % 12 == 5; }
    bool appliesToChannel (int) override { return true; }
};

} // namespace orbo::vintor
