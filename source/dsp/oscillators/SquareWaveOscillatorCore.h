#pragma once

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/parameters/ParameterSmoothing.h"
#include "dsp/oscillators/SawWaveOscillatorCore.h"
#include "dsp/parameters/SmoothedParameter.h"

#include <cstddef>

namespace orbo::dsp
{

/** A band-limited pulse wave: the difference of two band-limited sawtooths half a pulse width
    apart, (saw (p) - saw (p + w)) / 2, normalised by the larger of w and 1 - w. With the
    default width of 0.5 it is a square of amplitude 0.97; widths 0 and 1 are silent. */
class SquareWaveOscillatorCore final : public SawWaveOscillatorCore
{
public:
    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override
        {
            pulseWidth.resetRamp (rampLengthFor (newSampleRate, seconds));
        }
        void startAtSettings() noexcept override { pulseWidth.startAtNextSetting(); }

        SmoothedParameter pulseWidth { 0.5f };
    };

    void setSampleRate (const double& rate) noexcept override
    {
        OscillatorCore::setSampleRate (rate);
        if (rate > 0.0)
            parameters.prepareSmoothing (rate);
    }

    void updateParameters() noexcept override { parameters.pulseWidth.updateUnit(); }
    void startAtSettings() noexcept override { parameters.startAtSettings(); }

    /** One sample at the frequency set before: the kernel with a block of one. */
    double nextSample() noexcept override;

    /** The kernel: n samples. Sample j's frequency is frequencies[j], or the `frequency` set
        before throughout where frequencies is null; the phase steps by that frequency's increment
        (f + offset) x multiplier / fs, the pulse width takes its ramp's next value, and the pulse
        at the phase before the step goes to destination[j], or nowhere where destination is
        null (a block whose samples are not needed: phase and width still step). The pulses of
        four samples are computed at once, as the lanes of one vector; blocks of any length take
        the same kernel. The core is left at its last frequency, as setFrequency() leaves it.
        Real-time safe: no allocation, no lock. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX)
    void render (const double* frequencies, float* destination, size_t n) noexcept;
    void render (const double* frequencies, double* destination, size_t n) noexcept;

    Parameters parameters;
};

} // namespace orbo::dsp
