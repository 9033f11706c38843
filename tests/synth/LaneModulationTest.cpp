/*
 * Tests how lane modulation reaches the synthesiser's parameters. A fixture wires the matrix's
 * destinations to the parameters and gives it 16 lane sources, four per voice. setLane chooses a
 * lane's destination, intensity and source value, and update enables the matching cells and runs
 * the matrix. The tests check the wiring, the summing of lanes on one destination and which
 * changes are announced.
 */
#include "synth/LaneModulation.h"

#include <gtest/gtest.h>

namespace orbo::vintor
{
namespace
{

/** The parameters with the synthesiser-level matrix wired to them and 16 lane sources. */
struct LaneFixture
{
    LaneFixture()
    {
        wireLaneDestinations (matrix, parameters);
        for (size_t k = 0; k < lanes.size(); ++k)
            matrix.controlSources[k] = &lanes[k];
    }

    // Destination and intensity go through the parameters' normalised range. The lane's source is
    // lanes[4 * voice + lane]; for example, voice 1, lane 3 is source 7.
    void setLane (size_t voice, size_t lane, int destination, float intensity, float value)
    {
        auto* choice = parameters.trackControls[voice].modDestinations[lane];
        auto* depth = parameters.trackControls[voice].modIntensities[lane];
        choice->setValueNotifyingHost (choice->convertTo0to1 ((float) destination));
        depth->setValueNotifyingHost (depth->convertTo0to1 (intensity));
        lanes[4 * voice + lane].value = value;
    }

    // Cells are enabled from the current parameters before the matrix runs, so a lane moved by
    // setLane shows its effect only after the next update.
    void update()
    {
        enableLaneCells (matrix, parameters);
        matrix.processControlDestinations (32);
    }

    Parameters parameters;
    LaneModulationMatrix matrix;
    std::array<ModulationValue, 16> lanes;
};

TEST (LaneModulation, WiresEveryRowToItsParameterIncludingTheCymbalsSwappedRows)
{
    LaneFixture f;
    for (auto* destination : f.matrix.controlDestinations)
        EXPECT_NE (destination, nullptr);

    EXPECT_EQ (f.matrix.controlDestinations[0], &f.parameters.kickDecay->modulationTarget);
    // Rows 29 and 30 point at Bend and Resonance in that order.
    EXPECT_EQ (f.matrix.controlDestinations[29], &f.parameters.cymbalBend->modulationTarget);
    EXPECT_EQ (f.matrix.controlDestinations[30], &f.parameters.cymbalResonance->modulationTarget);
}

TEST (LaneModulation, SumsLanesPointingAtTheSameDestination)
{
    LaneFixture f;
    f.setLane (0, 0, 0, 1.0f, 1.0f); // Kick lanes 1 and 2 on Decay
    f.setLane (0, 1, 0, 1.0f, 1.0f);
    f.setLane (0, 2, 1, 0.0f, 1.0f); // intensity 0: enabled, contributes nothing
    f.update();
    // Two lanes at intensity 1 and value 1 on Decay add up to 2.
    EXPECT_FLOAT_EQ (f.parameters.kickDecay->modulationTarget.value, 2.0f);
    EXPECT_FLOAT_EQ (f.parameters.kickPitch->modulationTarget.value, 0.0f);
    // The cell is indexed by destination 1, Pitch, and source 2.
    EXPECT_TRUE (f.matrix.controlToControl[1][2].enabled);

    // moving lane 1 to Pitch moves its contribution in the next update
    f.setLane (0, 0, 1, 1.0f, 1.0f);
    f.update();
    EXPECT_FLOAT_EQ (f.parameters.kickDecay->modulationTarget.value, 1.0f);
    EXPECT_FLOAT_EQ (f.parameters.kickPitch->modulationTarget.value, 1.0f);
}

TEST (LaneModulation, ZeroLanesAnnounceNothingAndLanesStayWithinTheirVoice)
{
    LaneFixture f;
    int announcements = 0;
    std::vector<Connection> connections;
    for (auto* destination : f.matrix.controlDestinations)
        connections.push_back (destination->changed.connect ([&] (float) { ++announcements; }));

    f.update(); // every lane at 0 (controller 63)
    EXPECT_EQ (announcements, 0);

    f.setLane (1, 3, 0, 1.0f, 0.5f); // a Drum lane on its first destination
    f.update();
    EXPECT_EQ (announcements, 1);
    EXPECT_FLOAT_EQ (f.parameters.drumDecay->modulationTarget.value, 0.5f);
    // Lane 3 of voice 1 moves Drum Decay only. The same destination number leaves Kick Decay at 0.
    EXPECT_FLOAT_EQ (f.parameters.kickDecay->modulationTarget.value, 0.0f);
}

} // namespace
} // namespace orbo::vintor
