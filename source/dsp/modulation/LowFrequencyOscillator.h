#pragma once

#include "dsp/oscillators/CentsToRatio.h"
#include "dsp/modulation/ModulationInput.h"
#include "dsp/modulation/ModulationOutput.h"
#include "dsp/parameters/ParameterSmoothing.h"
#include "dsp/parameters/SmoothedParameter.h"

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
        void startAtSettings() noexcept override { depth.startAtNextSetting(); }

        SmoothedParameter frequency { 0.02f };
        SmoothedParameter depth { 1.0f };
    };

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        parameters.prepareSmoothing (spec.sampleRate);
        core.setSampleRate (spec.sampleRate);
    }

    /** The next block starts the depth where it is set, and the core's settings. */
    void startAtSettings() noexcept
    {
        parameters.startAtSettings();
        core.startAtSettings();
    }

    void process (bool bypassed, size_t numSamples) noexcept
    {
        updateSettings();

        // Whatever the block holds after this call, it is not a run of one value that was marked.
        output.constant = false;
        output.held.forget();

        if (bypassed || bypass || ! output.connected)
        {
            parameters.depth.advance (numSamples);
            return;
        }

        const auto holds = [numSamples] (const ModulationInput& input)
        {
            return ! input.connected || input.isConstant (0, numSamples);
        };

        // The core renders runs of samples at their frequencies; a frequency and a depth that
        // hold over the block are read once, for its first sample: reading them again would give
        // the same values.
        constexpr size_t runLength = 32;
        if (numSamples > 0 && ! parameters.depth.isRamping()
            && holds (frequencyModulation) && holds (pitchModulation) && holds (depthModulation))
        {
            core.setFrequency (frequencyAt (0));
            auto* destination = output.block.getChannelPointer (0);
            core.render (nullptr, destination, numSamples);
            juce::FloatVectorOperations::multiply (destination, gainAt (0), (int) numSamples);
            return;
        }

        // Per sample the frequency and the depth, in order.
        double frequencies[runLength];
        float gains[runLength];
        for (size_t start = 0; start < numSamples; start += runLength)
        {
            const auto length = std::min (runLength, numSamples - start);
            for (size_t k = 0; k < length; ++k)
            {
                frequencies[k] = frequencyAt (start + k);
                gains[k] = gainAt (start + k);
            }

            auto* destination = output.block.getChannelPointer (0) + start;
            core.render (frequencies, destination, length);
            juce::FloatVectorOperations::multiply (destination, gains, (int) length);
        }
    }

    /** Moves the settings and the depth ramp on by n samples as process() would, leaving the core
        where it is and writing zeros: for a block whose modulation nobody hears, in a voice that
        restarts the core's phase at its next note. The output is marked as holding one value, and
        zeros that it still holds from the last such block are not written again. */
    void advanceSilently (size_t numSamples) noexcept
    {
        updateSettings();
        parameters.depth.advance (numSamples);

        if (bypass || ! output.connected)
        {
            output.constant = false;
            output.held.forget();
            return;
        }

        auto* samples = output.block.getChannelPointer (0);
        if (! output.held.holds (samples, numSamples, 0.0f))
        {
            juce::FloatVectorOperations::clear (samples, (int) numSamples);
            output.held.remember (samples, numSamples, 0.0f);
        }
        output.constant = true;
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
    void updateSettings() noexcept
    {
        parameters.frequency.updateNonNegative();
        parameters.depth.updateUnit();
        core.updateParameters();
    }

    /** f = (frequency + frequency modulation) x 2^(pitch modulation / 1200), limited. */
    double frequencyAt (size_t i) noexcept
    {
        auto f = (double) parameters.frequency.target;
        if (frequencyModulation.connected)
            f += (double) (frequencyModulation.width() * frequencyModulation[i]);
        if (pitchModulation.connected)
            if (const auto cents = pitchModulation.width() * pitchModulation[i]; cents != 0.0f)
                f *= pitchRatio (cents);

        return juce::jlimit ((double) minimumFrequency, (double) maximumFrequency, f);
    }

    /** |a| x a for the depth a: the depth ramp's next value plus its modulation, within 0 .. 1. */
    float gainAt (size_t i) noexcept
    {
        auto a = parameters.depth.nextValue();
        if (depthModulation.connected)
            a = juce::jlimit (0.0f, 1.0f, a + depthModulation.width() * depthModulation[i]);
        return std::abs (a) * a;
    }

    dsp::CentsToRatio pitchRatio;
};

} // namespace orbo
