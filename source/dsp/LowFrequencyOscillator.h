#pragma once

#include "dsp/CentsToRatio.h"
#include "dsp/ModulationInput.h"
#include "dsp/ModulationOutput.h"
#include "dsp/ParameterSmoothing.h"
#include "dsp/SmoothedParameter.h"

#include <juce_dsp/juce_dsp.h>

namespace orbo
{

/** A control oscillator that writes core x |depth| x depth into `output`, with the same
    frequency and pitch modulation as the audio oscillator and a depth modulation. */
template <typename Core>
class LowFrequencyOscillator
{
public:
    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override
        {
            depth.resetRamp (rampLengthFor (newSampleRate, seconds));
        }

        SmoothedParameter frequency { 0.02f };
        SmoothedParameter depth { 1.0f };
    };

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        parameters.prepareSmoothing (spec.sampleRate);
        core.setSampleRate (spec.sampleRate);
    }

    void process (bool bypassed, size_t numSamples) noexcept
    {
        auto& p = parameters;
        p.frequency.updateNonNegative();
        p.depth.updateUnit();
        core.updateParameters();

        if (bypassed || bypass || ! output.connected)
        {
            p.depth.skip ((int) numSamples);
            return;
        }

        for (size_t i = 0; i < numSamples; ++i)
        {
            auto f = (double) p.frequency.target;
            if (frequencyModulation.connected)
                f += (double) (frequencyModulation.width() * frequencyModulation[i]);
            if (pitchModulation.connected)
                if (const auto cents = pitchModulation.width() * pitchModulation[i]; cents != 0.0f)
                    f *= pitchRatio (cents);

            core.setFrequency (juce::jlimit ((double) minimumFrequency, (double) maximumFrequency, f));
            const auto s = core.nextSample();

            auto a = p.depth.nextValue();
            if (depthModulation.connected)
                a = juce::jlimit (0.0f, 1.0f, a + depthModulation.width() * depthModulation[i]);

            output.write (i, (float) s * (std::abs (a) * a));
        }
    }

    /** Moves the settings and the depth ramp on by n samples as process() would, leaving the core
        where it is and writing zeros: for a block whose modulation nobody hears, in a voice that
        restarts the core's phase at its next note. */
    void advanceSilently (size_t numSamples) noexcept
    {
        auto& p = parameters;
        p.frequency.updateNonNegative();
        p.depth.updateUnit();
        core.updateParameters();

        if (bypass || ! output.connected)
        {
            p.depth.skip ((int) numSamples);
            return;
        }

        p.depth.step (numSamples);
        juce::FloatVectorOperations::clear (output.block.getChannelPointer (0), (int) numSamples);
    }

    Parameters parameters;
    ModulationOutput output;
    ModulationInput frequencyModulation;
    ModulationInput pitchModulation;
    ModulationInput depthModulation;
    float minimumFrequency = 0.02f;
    float maximumFrequency = 20.0f;
    Core core;
    bool bypass = false;

private:
    dsp::CentsToRatio pitchRatio;
};

} // namespace orbo
