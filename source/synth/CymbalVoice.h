#pragma once

#include "dsp/gain/Amplifier.h"
#include "dsp/gain/CrossFader.h"
#include "dsp/envelopes/EnvelopeGenerator.h"
#include "dsp/modulation/ModulationMatrix.h"
#include "dsp/noise/NoiseOscillator.h"
#include "dsp/oscillators/Oscillator.h"
#include "dsp/oscillators/SquareWaveOscillatorCore.h"
#include "dsp/filters/VAFilter.h"
#include "synth/SynthesiserVoiceBase.h"

namespace orbo::vintor
{

/** The metallic cymbal:
    - a tone of two square waves at `cymbalPitch` and `pitchRatio` times it, blended with white
      noise by an equal-power cross-fader (`cymbalMix`: -1 noise only, +1 tone only);
    - a strike: a third square wave gated by a 40 ms envelope (`cymbalStrike`) that also pulls its
      pitch down by half the `cymbalPitch` range, so it glides back up as the envelope decays;
    - a resonant band-pass (`cymbalFilterCutoff`, `cymbalResonance`) whose cutoff follows the
      bipolar bend envelope (`cymbalBend`, half the decay time), the decay envelope
      (`cymbalDecay`) on the filtered sum, and a fast tanh saturator.
    The oscillators never restart their phases. Direct outputs 9-10. */
class CymbalVoice : public orbo::SynthesiserVoiceBase
{
public:
    /** The Cymbal's parameters, each found by its descriptor record when the voice is built. */
    struct Settings
    {
        explicit Settings (const VoiceParameterAttachment& attachment);

        VoiceParameter decay, pitch, mix, strike, filterCutoff, resonance, bend, pan, volume;
    };

    explicit CymbalVoice (const Context& context);
    ~CymbalVoice() override;

    /** The second tone's frequency ratio to the first (single precision 1.2468892335891724). */
    const float pitchRatio = 1.2468892f;

    using SquareOscillator = orbo::Oscillator<orbo::dsp::SquareWaveOscillatorCore>;

private:
    void prepareModules (int blockSize, const juce::dsp::ProcessSpec& mono) override;
    void startModulesAtSettings() noexcept override;
    void renderVoice (int startSample, int numSamples) noexcept override;
    void reportVisualisation (int numSamples) noexcept override;

    const Settings settings;

    // Work channels: 0 unused, 1 and 2 the tones, 3 noise, 4 and 5 unused, 6 strike, 7 and 8 the
    // stereo result.
    enum WorkChannel { toneChannel1 = 1, toneChannel2, noiseChannel, strike = 6, left, right, numWorkChannels };

    orbo::EnvelopeGenerator decayEnvelope;
    orbo::EnvelopeGenerator bendEnvelope;
    orbo::EnvelopeGenerator strikeEnvelope;

    // Sources: modulation of cymbalDecay, cymbalBend, cymbalStrike. Destinations: decay release,
    // bend release and amount, strike amount.
    orbo::ModulationMatrix<0, 3, 4, 0> parameterMatrix;

    // Audio sources: decay envelope, signed bend envelope, strike envelope. Control sources: pitch
    // wheel, modulation of cymbalPitch, cymbalMix, cymbalFilterCutoff, cymbalResonance, cymbalPan.
    // Destinations: filter and strike gain, filter cutoff and resonance, blend, the three
    // oscillators' pitch, pan.
    orbo::ModulationMatrix<3, 6, 9, 0> routingMatrix;

    SquareOscillator tone1;
    SquareOscillator tone2;
    orbo::NoiseOscillator noise;
    orbo::CrossFader crossFader;
    SquareOscillator strikeOscillator;
    orbo::Amplifier strikeAmplifier;
    orbo::VAFilter filter;
    orbo::Amplifier filterAmplifier;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CymbalVoice)
};

} // namespace orbo::vintor
