#pragma once

#include "core/Parameters.h"
#include "dsp/ModulationMatrix.h"

namespace orbo::vintor
{

/** The synthesiser-level matrix: the 16 controller lanes (column 4 x voice + lane - 1) as
    control-rate sources, the 32 destination parameters' modulation targets as control-rate
    destinations (row 8 x voice + destination index). */
using LaneModulationMatrix = ModulationMatrix<0, 16, 0, 32>;

/** Points destination row r at the modulation target of the parameter in row r of the voices'
    destination tables. Construction time. */
void wireLaneDestinations (LaneModulationMatrix& matrix, const Parameters& parameters);

/** Once per render call: disables every cell, then enables, for each voice and lane, the cell
    of the lane's chosen destination row with the lane's intensity (unsmoothed) as its amount.
    Two lanes on one destination add up. Reads the lane parameters' atomic values; no lock. */
void enableLaneCells (LaneModulationMatrix& matrix, const Parameters& parameters) noexcept;

} // namespace orbo::vintor
