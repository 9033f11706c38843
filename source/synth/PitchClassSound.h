#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace orbo::vintor
{

/** Tells the synthesiser which notes play a drum: every note of one pitch class (note % 12), on
    any channel. Each drum's sound is its own instantiation, so a voice recognises its sound by
    type. */
template <int pitchClass>
class PitchClassSound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int midiNoteNumber) noexcept override { return midiNoteNumber % 12 == pitchClass; }
    bool appliesToChannel (int) noexcept override { return true; }
};

} // namespace orbo::vintor
