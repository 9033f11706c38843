#pragma once

#include "core/Parameters.h"
#include "dsp/modulation/ModulationMatrix.h"

#include <array>

namespace orbo::vintor
{

/** The synthesiser-level matrix: the 16 controller lanes (column 4 x voice + lane - 1) as
    control-rate sources, the 32 destination parameters' modulation targets as control-rate
    destinations (row 8 x voice + destination index). */
using LaneModulationMatrix = ModulationMatrix<0, 16, 0, 32>;

/** Everything the lane sums depend on: each lane's destination row (-1 for a lane without
    settings), its intensity and its value. Two equal snapshots give the same sums to the bit. */
struct LaneSnapshot
{
    static constexpr size_t numLanes = 16;

    /** Reads the lane parameters' atomic values (no lock) and the current values of the 16 lanes
        (all 0 without them). */
    static LaneSnapshot read (const Parameters& parameters, const ModulationValue* lanes) noexcept;

    /** Bit for bit: -0 differs from 0, and a NaN equals only the same NaN. */
    bool operator== (const LaneSnapshot& other) const noexcept;
    bool operator!= (const LaneSnapshot& other) const noexcept { return ! (*this == other); }

    std::array<int, numLanes> rows {};
    std::array<float, numLanes> intensities {};
    std::array<float, numLanes> values {};
};

/** Points destination row r at the modulation target of the parameter in row r of the voices'
    destination tables. Construction time. */
void wireLaneDestinations (LaneModulationMatrix& matrix, const Parameters& parameters);

/** Disables every cell, then enables, for each lane with settings, the cell of its destination row
    with its intensity (unsmoothed) as the amount. Two lanes on one destination add up. */
void enableLaneCells (LaneModulationMatrix& matrix, const LaneSnapshot& lanes) noexcept;

/** enableLaneCells() with the lane settings as the parameters hold them now. No lock. */
void enableLaneCells (LaneModulationMatrix& matrix, const Parameters& parameters) noexcept;

} // namespace orbo::vintor
