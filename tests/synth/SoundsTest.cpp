/*
 * Checks that each of the four drum sounds applies to every MIDI note whose remainder modulo 12
 * equals its pitch class, to no other note, and to each of the 16 channels; makeSounds pairs each
 * sound with that class.
 */
#include "synth/CymbalSound.h"
#include "synth/DrumSound.h"
#include "synth/KickSound.h"
#include "synth/SnareSound.h"

#include <gtest/gtest.h>

#include <memory>

namespace orbo::vintor
{
namespace
{
    struct PitchClassCase
    {
        std::unique_ptr<juce::SynthesiserSound> sound;
        int pitchClass;
    };

    std::vector<PitchClassCase> makeSounds()
    {
        std::vector<PitchClassCase> cases;
        cases.push_back ({ std::make_unique<KickSound>(), 0 });
        cases.push_back ({ std::make_unique<DrumSound>(), 2 });
        cases.push_back ({ std::make_unique<SnareSound>(), 4 });
        cases.push_back ({ std::make_unique<CymbalSound>(), 5 });
        return cases;
    }
}

TEST (Sounds, EachDrumTakesEveryNoteOfItsPitchClassOnEveryChannel)
{
    for (auto& [sound, pitchClass] : makeSounds())
    {
        // For the Drum's class 2, note 38 (38 % 12 = 2) must apply and note 39 must not.
        for (int note = 0; note < 128; ++note)
            EXPECT_EQ (sound->appliesToNote (note), note % 12 == pitchClass) << "pitch class " << pitchClass << ", note " << note;

        for (int channel = 1; channel <= 16; ++channel)
            EXPECT_TRUE (sound->appliesToChannel (channel));
    }
}

} // namespace orbo::vintor
