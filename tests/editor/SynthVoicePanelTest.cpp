#include "EditorFixture.h"
#include "core/ParameterInfo.h"
#include "editor/EditorConstants.h"

using orbo::test::EditorFixture;

namespace
{
    struct VoicePanelTest : EditorFixture
    {
        /** Points a Kick lane at a destination row of the lane menu, at full intensity. */
        void routeKickLane (size_t lane, int destination)
        {
            auto* choice = deps.parameters.trackControls[0].modDestinations[lane];
            auto* intensity = deps.parameters.trackControls[0].modIntensities[lane];
            choice->setValueNotifyingHost (choice->convertTo0to1 ((float) destination));
            intensity->setValueNotifyingHost (intensity->convertTo0to1 (1.0f));
        }

        /** One block in which the Kick's lane controllers take the given values (64 is just off rest). */
        void renderWithKickLanes (std::initializer_list<std::pair<int, int>> controllers)
        {
            processor.prepareToPlay (48000.0, 256);
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 256);
            juce::MidiBuffer midi;
            for (const auto& [controller, value] : controllers)
                midi.addEvent (juce::MidiMessage::controllerEvent (10, controller, value), 0);
            processor.processBlock (buffer, midi);
        }

        orbo::ui::Dial& kickDial (const orbo::vintor::ParameterInfo& info)
        {
            const auto& parameters = orbo::vintor::voiceDialParameters[0];
            const auto index = (size_t) std::distance (parameters.begin(), std::find (parameters.begin(), parameters.end(), &info));
            return synthPanel().getVoicePanel (0).getControls().at (index).dial->dial;
        }
    };
}

// The Kick's pitch deviation already holds what the lanes add to its pitch; its dial shows the
// deviation once, while a dial without a deviation shows the lanes' amount itself.
TEST_F (VoicePanelTest, LaneModulationShowsOnceOnADialWithADeviation)
{
    using namespace orbo::vintor;
    routeKickLane (0, 1); // Pitch
    routeKickLane (1, 0); // Decay
    renderWithKickLanes ({ { 102, 127 }, { 103, 127 } });

    // With no note, the pitch deviation is the lane's share alone.
    const auto deviation = (double) deps.parameters.kickPitch->getModulationOffset (1.0f);
    ASSERT_GT (deviation, 1.0);
    const auto decayAmount = (double) deps.parameters.kickDecay->getModulationOffset (1.0f);
    ASSERT_GT (decayAmount, 0.0);

    auto& pitch = kickDial (parameterInfo::kickPitch);
    auto& decay = kickDial (parameterInfo::kickDecay);
    EXPECT_TRUE (orbo::test::runMessageLoopUntil ([&]
    {
        return std::abs (pitch.modulation.getTarget() - deviation) < 1.0e-3 * deviation
            && std::abs (decay.modulation.getTarget() - decayAmount) < 1.0e-3 * decayAmount;
    }, 2000)) << "pitch shows " << pitch.modulation.getTarget() << " for a deviation of " << deviation
              << ", decay " << decay.modulation.getTarget() << " for " << decayAmount;
}
