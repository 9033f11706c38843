#pragma once

#include "dsp/oscillators/SawWaveOscillatorCore.h"
#include "dsp/parameters/SmoothedParameter.h"

#include <juce_dsp/juce_dsp.h>

namespace orbo
{

/** A one-shot band-limited pulse: `trigger` arms it, the next `process` plays `length` of one
    cycle of a pulse wave of the given `width` (the difference of two band-limited saws, as the
    square core) from `startPhase`, then it stays silent until the next trigger. Its amplitude is
    (amplitude + modulation)^2 x velocity^2, with signs kept. */
class ImpulseOscillator
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept { core.setSampleRate (spec.sampleRate); }

    /** Called at note-on: reads frequency and start phase and restarts the phase. */
    void trigger (float velocity) noexcept;

    /** Writes the pulse into every channel; samples after the pulse's end are left as they are. */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    bool isActive() const noexcept { return active || triggered; }

    SmoothedParameter frequency { 440.0f };
    SmoothedParameter startPhase { 0.0f };
    SmoothedParameter length { 1.0f };
    SmoothedParameter width { 0.5f };
    SmoothedParameter amplitude { 1.0f };
    float amplitudeModulation = 0.0f;
    dsp::SawWaveOscillatorCore core;
    float velocityGain = 1.0f;
    float pulseAmplitude = 0.0f;
    float pulseWidth = 0.0f;
    float pulseEnd = 0.0f;
    bool active = false;
    bool triggered = false;
};

} // namespace orbo
