#pragma once

#include "dsp/ModulationInput.h"
#include "dsp/ParameterSmoothing.h"
#include "dsp/SmoothedParameter.h"

namespace orbo
{

/** An equal-power blend of two signals: destination = first cos ((p + 1) pi / 4)
    + second sin ((p + 1) pi / 4) for a position p in -1..1 (-1 first only, +1 second only). */
class CrossFader
{
public:
    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override;

        SmoothedParameter position { 0.0f };
    };

    /** The two sources and the destination; the destination may be one of the sources. */
    struct Channels
    {
        const float* first = nullptr;
        const float* second = nullptr;
        float* destination = nullptr;
    };

    /** Blends samples start .. start + count - 1; sample start + k reads modulation sample k. */
    void process (Channels channels, int start, int count) noexcept;

    Parameters parameters;
    ModulationInput positionModulation;
};

} // namespace orbo
