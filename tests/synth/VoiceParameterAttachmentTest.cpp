/*
 * Checks that the Kick, Drum, Snare and Cymbal voices can be built against the real parameter
 * layout, and that a VoiceParameterAttachment resolves a parameter to its object, its modulation
 * value and its range in plain units and in cents. Voices owns the visualisations and four
 * modulation lanes that one shared context points at. A wrong id, a parameter of another kind, or
 * a layout that lacks a voice's parameters must each surface as std::invalid_argument.
 */
#include "core/AudioProcessorValueTreeState.h"
#include "core/Identifiers.h"
#include "core/ParameterInfo.h"
#include "core/Parameters.h"
#include "core/TestProcessor.h"
#include "synth/CymbalVoice.h"
#include "synth/DrumVoice.h"
#include "synth/KickVoice.h"
#include "synth/SnareVoice.h"
#include "synth/SynthVisualisations.h"
#include "synth/VoiceParameterAttachment.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orbo::vintor
{
namespace
{
    /** The four voices' contexts over a parameter state. */
    struct Voices
    {
        // The context holds lanes.data() and visualisations.kickTrigger, so those members must
        // stay declared before context, because members are built in declaration order.
        explicit Voices (AudioProcessorValueTreeState& state) : context { state, lanes.data(), visualisations.kickTrigger, nullptr } {}

        // Builds each voice in turn and drops it, so the first constructor that throws ends the
        // call.
        void buildEach()
        {
            KickVoice kickVoice (context);
            DrumVoice drumVoice (context);
            SnareVoice snareVoice (context);
            CymbalVoice cymbalVoice (context);
        }

        SynthVisualisations visualisations;
        std::array<ModulationValue, 4> lanes;
        SynthesiserVoiceBase::Context context;
    };
}

TEST (VoiceParameterAttachment, EveryVoiceBuildsAgainstTheRealLayoutWithItsRanges)
{
    orbo::test::TestProcessor processor;
    Parameters parameters;
    // The groups move into the state, but parameters keeps its pointers such as kickPitch, which
    // the checks below compare against.
    AudioProcessorValueTreeState state { processor, nullptr, ids::PARAMETERS, parameters.moveGroupsToLayout() };

    Voices voices (state);
    EXPECT_NO_THROW (voices.buildEach());

    const VoiceParameterAttachment attachment (state);
    const auto pitch = attachment.find (parameterInfo::kickPitch);
    EXPECT_EQ (&pitch.parameter, parameters.kickPitch);
    EXPECT_EQ (&pitch.modulation(), &parameters.kickPitch->modulationValue);
    EXPECT_FLOAT_EQ (pitch.plain.minimum, 22.0f);
    EXPECT_FLOAT_EQ (pitch.plain.maximum, 380.0f);
    EXPECT_FLOAT_EQ (pitch.cents.minimum, 0.0f);
    // The width in cents is 1200 × log2 (380 / 22) ≈ 1200 × 4.1104 ≈ 4932.5.
    EXPECT_NEAR (pitch.cents.maximum, 4932.509f, 0.01f);

    // A range that does not start above 0 has no width in cents.
    const auto pan = attachment.find (parameterInfo::kickPan);
    EXPECT_FLOAT_EQ (pan.plain.minimum, -1.0f);
    EXPECT_FLOAT_EQ (pan.cents.maximum, 0.0f);
}

TEST (VoiceParameterAttachment, AMissingOrMistypedParameterIsAnErrorAtConstruction)
{
    orbo::test::TestProcessor processor;
    Parameters parameters;
    AudioProcessorValueTreeState state { processor, nullptr, ids::PARAMETERS, parameters.moveGroupsToLayout() };
    const VoiceParameterAttachment attachment (state);

    // This has a real group and name, but its id is absent from the layout, so find throws.
    const auto misspelt = makeParameterInfo ("kickDecai", parameterInfo::kickGroup, "Decay");
    EXPECT_THROW (attachment.find (misspelt), std::invalid_argument);
    // A parameter of another kind cannot feed a module setting.
    EXPECT_THROW (attachment.find (parameterInfo::syncTransportWithHost), std::invalid_argument);

    // A layout without the Snare's parameters cannot build the Snare.
    orbo::test::TestProcessor otherProcessor;
    juce::AudioProcessorValueTreeState::ParameterLayout partial;
    partial.add (std::make_unique<parameters::AudioParameterFloat> (parameterInfo::kickDecay.parameterID, "Decay",
                                                                    juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
                                                                    juce::AudioParameterFloatAttributes(), 0));
    AudioProcessorValueTreeState partialState { otherProcessor, nullptr, ids::PARAMETERS, std::move (partial) };
    // The partial layout holds only kickDecay, so building the voices from it must throw.
    Voices voices (partialState);
    EXPECT_THROW (voices.buildEach(), std::invalid_argument);
}

} // namespace orbo::vintor
