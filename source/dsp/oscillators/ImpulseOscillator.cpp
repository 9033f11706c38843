/*
 * Plays a one-shot pulse. trigger arms it and restarts the core's phase; the first process after a
 * trigger reads the pulse's width, length and amplitude and marks it active. Each process then
 * writes one pulse value per sample into every channel until the phase has travelled `length` of a
 * cycle.
 */
#include "dsp/oscillators/ImpulseOscillator.h"

namespace orbo
{

void ImpulseOscillator::trigger (float velocity) noexcept
{
    // Squares the velocity and keeps its sign: -0.5 gives -0.25.
    velocityGain = velocity * std::abs (velocity);
    frequency.updateNonNegative();
    startPhase.updateUnit();
    core.setFrequency (frequency.target);
    core.startPhase = startPhase.target;
    core.phase = dsp::wrapPhase (core.startPhase + core.phaseOffset);
    triggered = true;
}

void ImpulseOscillator::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    // The width, length and amplitude settings are read once, at the pulse's start, and hold for
    // the whole pulse.
    if (! active)
    {
        if (! triggered)
            return;

        triggered = false;
        width.updateUnit();
        length.updateUnit();
        amplitude.updateUnit();
        pulseWidth = width.target;
        // With length 0.25 and start phase 0, pulseEnd is 0.75. The sum p + pulseEnd - s wraps
        // from near 1 to near 0 as p passes 0.25, which ends the pulse.
        pulseEnd = 1.0f - length.target;
        const auto a = juce::jlimit (0.0f, 1.0f, amplitude.target + amplitudeModulation);
        pulseAmplitude = a * std::abs (a) * velocityGain;
        active = true;
    }

    auto block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    if (context.isBypassed || n == 0)
        return;

    using dsp::wrapPhase;
    const auto s = wrapPhase (core.startPhase + core.phaseOffset);
    const auto m = (double) pulseWidth;
    // Divides by the larger of width and 1 - width: a width of 0.2 gives 0.8.
    const auto normalisation = m < 0.5 ? 1.0 - m : m;
    const auto saw = [this] (double x) { return dsp::SawWaveOscillatorCore::computeSample (x, core.sampleRate, core.frequency); };

    auto p = core.phase;
    for (size_t i = 0; i < n; ++i)
    {
        const auto q = wrapPhase (p + core.phaseIncrement);
        const auto value = (float) (pulseAmplitude * (0.5 * saw (p) - 0.5 * saw (wrapPhase (p + m))) / normalisation);
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            block.getChannelPointer (channel)[i] = value;

        // The pulse ends once the phase has travelled `length` of a cycle from its start.
        if (wrapPhase (p + pulseEnd - s) > wrapPhase (q + pulseEnd - s))
        {
            // The sample at which the end is crossed has been written; the samples after it are
            // not touched.
            core.phase = q;
            active = false;
            return;
        }

        p = q;
    }

    core.phase = p;
}

} // namespace orbo
