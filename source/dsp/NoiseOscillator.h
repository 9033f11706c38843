#pragma once

#include "dsp/IntegerParameter.h"
#include "dsp/ParameterSmoothing.h"
#include "dsp/SmoothedParameter.h"
#include "dsp/noise/GaussianWhite.h"
#include "dsp/noise/Pink.h"
#include "dsp/noise/White.h"

#include <juce_dsp/juce_dsp.h>

namespace orbo
{

/** A noise source with a smoothed level: type 0 white, 1 Gaussian white, 2 pink, 3 silence.
    Its generators are seeded once, so every instance starts the same sequences. */
class NoiseOscillator
{
public:
    enum Type { whiteNoise = 0, gaussianWhiteNoise, pinkNoise, silence };

    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override;

        IntegerParameter type { whiteNoise };
        SmoothedParameter level { 1.0f };
    };

    /** Writes noise into every channel of the block (the same noise in each). */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** Moves on by n samples as process() would, writing nothing: for a block whose noise is
        multiplied by zero downstream, so that the next one continues the same sequence. */
    void advance (size_t numSamples) noexcept;

    Parameters parameters;
    dsp::noise::White white;
    dsp::noise::GaussianWhite gaussianWhite;
    dsp::noise::Pink pink;

private:
    void updateSettings() noexcept;
    /** The selected generator over n samples, into `samples` or, when that is null, only moved
        on by as many: the one loop of both process() and advance(). */
    void generate (float* samples, size_t numSamples) noexcept;
};

} // namespace orbo
