#include "synth/LaneModulation.h"

#include "core/ParameterInfo.h"

namespace orbo::vintor
{

void wireLaneDestinations (LaneModulationMatrix& matrix, const Parameters& parameters)
{
    for (int voice = 0; voice < 4; ++voice)
    {
        const auto group = parameters.getVoiceParameters (voice);
        for (const auto& row : modulationDestinations[(size_t) voice])
            for (auto* parameter : group)
                if (parameter != nullptr && parameter->paramID == row.parameter->parameterID.getParamID())
                    matrix.controlDestinations[(size_t) row.row] = &parameter->modulationTarget;
    }
}

void enableLaneCells (LaneModulationMatrix& matrix, const Parameters& parameters) noexcept
{
    for (auto& row : matrix.controlToControl)
        for (auto& cell : row)
            cell.enabled = false;

    for (size_t voice = 0; voice < 4; ++voice)
    {
        const auto& controls = parameters.trackControls[voice];
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const auto* destination = controls.modDestinations[lane];
            const auto* intensity = controls.modIntensities[lane];
            if (destination == nullptr || intensity == nullptr)
                continue;

            const auto index = (size_t) juce::jlimit (0, 7, destination->getIndex());
            const auto row = (size_t) modulationDestinations[voice][index].row;
            auto& cell = matrix.controlToControl[row][4 * voice + lane];
            cell.amount = intensity->get();
            cell.enabled = true;
        }
    }
}

} // namespace orbo::vintor
