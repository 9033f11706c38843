#include "SynthHarness.h"

#include "core/Parameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace orbo::vintor::test
{
namespace
{
    constexpr int voiceNotes[] = { 36, 38, 40, 41 };   // Kick, Drum, Snare, Cymbal
    constexpr int noteLength = 12000;

    /** A plug-in whose every voice parameter sits mid-range, so that each voice sounds. */
    struct Voices : SynthHarness
    {
        Voices()
        {
            for (int voice = 0; voice < 4; ++voice)
                for (auto* parameter : dependencies().parameters.getVoiceParameters (voice))
                    setNormalisedParameter (parameter->paramID, 0.5f);
        }

        /** The voice's direct pair over one struck note. */
        juce::AudioBuffer<float> strike (int voice)
        {
            return render (noteLength, { noteOn (0, voiceNotes[voice]) });
        }
    };

    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    return false;

        return true;
    }
}

// No parameter lets a NaN in, so it comes in here behind the parameter's back, through the plain
// value the voices read: whatever it reaches in a voice, no output sample is NaN, and once the
// value is a number again the voice's next note sounds as a fresh voice's does (within the spread
// of one voice's notes, whose free-running noise and phases move a peak by up to a fifth).
TEST (SynthesiserVoiceBase, ANaNInAVoicesStateReachesNoOutputAndTheNextNoteIsWhole)
{
    Voices fresh;
    std::array<float, 4> freshPeaks {};
    for (int voice = 0; voice < 4; ++voice)
        freshPeaks[(size_t) voice] = peak (fresh.strike (voice), 2 + 2 * voice);

    for (int voice = 0; voice < 4; ++voice)
    {
        for (auto* parameter : fresh.dependencies().parameters.getVoiceParameters (voice))
        {
            const auto id = parameter->paramID;
            SCOPED_TRACE (id);
            Voices poisoned;
            auto& plain = *poisoned.dependencies().parameterState.getRawParameterValue (id);
            const auto value = plain.load();

            plain = std::numeric_limits<float>::quiet_NaN();
            EXPECT_TRUE (allFinite (poisoned.strike (voice)));

            plain = value;
            poisoned.render (noteLength);
            const auto next = poisoned.strike (voice);
            EXPECT_TRUE (allFinite (next));
            EXPECT_NEAR (peak (next, 2 + 2 * voice) / freshPeaks[(size_t) voice], 1.0f, 0.3f);
        }
    }
}

} // namespace orbo::vintor::test
