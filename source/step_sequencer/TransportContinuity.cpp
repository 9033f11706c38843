#include "step_sequencer/TransportContinuity.h"

#include <algorithm>
#include <cmath>

namespace orbo::step_sequencer
{
namespace
{
    /** Tempi this close (relative) count as the same: the own count then drifts by less than a
        tenth of a sample over 65,536 samples. */
    constexpr double sameTempoTolerance = 1.0e-6;

    bool isSameTempo (double a, double b) noexcept
    {
        return std::abs (a - b) <= sameTempoTolerance * std::max (a, b);
    }
}

double TransportContinuity::tolerance (double beatsPerSecond, double sampleRate) noexcept
{
    return std::max (roundingTolerance, 2.0 * beatsPerSecond / sampleRate);
}

TransportContinuity::Block TransportContinuity::follow (double hostPosition, double beatsPerSecond,
                                                        double sampleRate, int numSamples) noexcept
{
    Block block { hostPosition, running ? Movement::jumped : Movement::started };

    if (running)
    {
        const auto imprecision = tolerance (beatsPerSecond, sampleRate);
        const auto moved = hostPosition - lastStart;
        const auto slowest = lastSeconds * std::min (lastBeatsPerSecond, beatsPerSecond);
        const auto fastest = lastSeconds * std::max (lastBeatsPerSecond, beatsPerSecond);

        if (moved >= slowest - imprecision && moved <= fastest + imprecision)
        {
            block.movement = Movement::continued;

            if (isSameTempo (lastBeatsPerSecond, beatsPerSecond))
                block.start = lastStart + lastSeconds * lastBeatsPerSecond;
        }
    }

    running = true;
    lastStart = block.start;
    lastBeatsPerSecond = beatsPerSecond;
    lastSeconds = (double) numSamples / sampleRate;
    return block;
}

} // namespace orbo::step_sequencer
