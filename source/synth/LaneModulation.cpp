/*
 * Turns the four tracks' lane settings into cells of the lane modulation matrix.
 * LaneSnapshot::read gathers, for each of 16 lanes (k = 4 × voice + lane), the destination row,
 * the intensity and the lane's current value. wireLaneDestinations points each destination row at
 * its parameter's modulation target, and enableLaneCells switches on one cell per routed lane.
 */
#include "synth/LaneModulation.h"

#include "core/ParameterInfo.h"

#include <cstring>

namespace orbo::vintor
{

LaneSnapshot LaneSnapshot::read (const Parameters& parameters, const ModulationValue* lanes) noexcept
{
    LaneSnapshot snapshot;
    for (size_t voice = 0; voice < 4; ++voice)
    {
        const auto& controls = parameters.trackControls[voice];
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const auto k = 4 * voice + lane;
            const auto* destination = controls.modDestinations[lane];
            const auto* intensity = controls.modIntensities[lane];
            // A null lanes pointer gives values of 0, as the Parameters overload uses.
            snapshot.values[k] = lanes != nullptr ? lanes[k].value : 0.0f;

            // A lane with no destination or intensity control gets row -1 and is skipped when
            // cells are enabled.
            if (destination == nullptr || intensity == nullptr)
            {
                snapshot.rows[k] = -1;
                continue;
            }

            // The choice is clamped to 0..7: an index of 9 reads destination 7, and -1 reads
            // destination 0.
            const auto index = (size_t) juce::jlimit (0, 7, destination->getIndex());
            snapshot.rows[k] = modulationDestinations[voice][index].row;
            snapshot.intensities[k] = intensity->get();
        }
    }
    return snapshot;
}

bool LaneSnapshot::operator== (const LaneSnapshot& other) const noexcept
{
    // Values are compared byte for byte, so +0.0f and -0.0f count as different.
    return std::memcmp (rows.data(), other.rows.data(), sizeof (rows)) == 0
        && std::memcmp (intensities.data(), other.intensities.data(), sizeof (intensities)) == 0
        && std::memcmp (values.data(), other.values.data(), sizeof (values)) == 0;
}

void wireLaneDestinations (LaneModulationMatrix& matrix, const Parameters& parameters)
{
    for (int voice = 0; voice < 4; ++voice)
    {
        const auto group = parameters.getVoiceParameters (voice);
        // A row whose parameter is not in the voice's group keeps whatever destination the matrix
        // already had.
        for (const auto& row : modulationDestinations[(size_t) voice])
            for (auto* parameter : group)
                if (parameter != nullptr && parameter->paramID == row.parameter->parameterID.getParamID())
                    matrix.controlDestinations[(size_t) row.row] = &parameter->modulationTarget;
    }
}

void enableLaneCells (LaneModulationMatrix& matrix, const LaneSnapshot& lanes) noexcept
{
    // All cells are switched off first, so a lane moved to another row leaves no old cell on.
    for (auto& row : matrix.controlToControl)
        for (auto& cell : row)
            cell.enabled = false;

    for (size_t k = 0; k < LaneSnapshot::numLanes; ++k)
    {
        if (lanes.rows[k] < 0)
            continue;

        // The row is the lane's destination and the column is the lane index k, so each lane owns
        // one column.
        auto& cell = matrix.controlToControl[(size_t) lanes.rows[k]][k];
        cell.amount = lanes.intensities[k];
        cell.enabled = true;
    }
}

void enableLaneCells (LaneModulationMatrix& matrix, const Parameters& parameters) noexcept
{
    // Only the settings are used here: the lane values are the matrix's sources.
    enableLaneCells (matrix, LaneSnapshot::read (parameters, nullptr));
}

} // namespace orbo::vintor
