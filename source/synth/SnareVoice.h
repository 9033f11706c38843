#pragma once

#include "dsp/gain/Amplifier.h"
#include "dsp/envelopes/EnvelopeGenerator.h"
#include "dsp/oscillators/KickOscillatorCore.h"
#include "dsp/modulation/ModulationMatrix.h"
#include "dsp/noise/NoiseOscillator.h"
#include "dsp/oscillators/Oscillator.h"
#include "dsp/filters/VAFilter.h"
#include "synth/SynthesiserVoiceBase.h"

namespace orbo::vintor
{

/** The snare, from three layers, each with its own envelope, summed into the output amplifier:
    - noise: white noise through a one-pole low-pass at 9 kHz (level `snareNoise`, decay
      `snareNoiseDecay`);
    - "reverb": pink noise through a one-pole high-pass at 120 Hz, shaped by its envelope (level
      `snareReverb`, decay `snareReverbDecay`), then a resonant band-pass at `snareFrequency`
      (resonance `snareResonance`) and a fast tanh saturator;
    - body: a sine-core oscillator one octave below `snareFrequency`, 44 ms hold (level
      `snareBody`).
    The pitch wheel moves only the band-pass (half depth). Direct outputs 7-8. */
class SnareVoice : public orbo::SynthesiserVoiceBase
{
public:
    /** The Snare's parameters, each found by its descriptor record when the voice is built. */
    struct Settings
    {
        explicit Settings (const VoiceParameterAttachment& attachment);

        VoiceParameter noise, noiseDecay, reverb, reverbDecay, frequency, resonance, body, pan, volume;
    };

    explicit SnareVoice (const Context& context);
    ~SnareVoice() override;

private:
    void prepareModules (int blockSize, const juce::dsp::ProcessSpec& mono) override;
    void startModulesAtSettings() noexcept override;
    /** A body at rest restarts its phase. */
    void startSound (float velocity) noexcept override;
    void renderVoice (int startSample, int numSamples) noexcept override;
    /** The noise and reverb layers before their amplifiers; unheard, only moved on (the reverb
        layer then left cleared, the noise layer undefined). */
    void renderNoiseLayers (juce::dsp::AudioBlock<float> noiseBlock, juce::dsp::AudioBlock<float> reverbBlock, bool heard) noexcept;

    const Settings settings;

    // Work channels: 0 unused, 1 reverb layer, 2 body, 3 noise layer, 4 and 5 the stereo result.
    enum WorkChannel { reverbLayer = 1, bodyLayer, noiseLayer, left, right, numWorkChannels };

    orbo::EnvelopeGenerator reverbEnvelope;
    orbo::EnvelopeGenerator noiseEnvelope;
    orbo::EnvelopeGenerator bodyEnvelope;

    // Sources: modulation of snareNoise, snareNoiseDecay, snareReverb, snareReverbDecay,
    // snareBody. Destinations: noise release and amount, reverb release and amount, body amount.
    orbo::ModulationMatrix<0, 5, 5, 0> parameterMatrix;

    // Audio sources: noise, reverb and body envelopes. Control sources: pitch wheel, modulation of
    // snareFrequency, snareResonance, snarePan. Destinations: noise, reverb and body gain, body
    // pitch, band-pass cutoff and resonance, pan.
    orbo::ModulationMatrix<3, 4, 7, 0> routingMatrix;

    orbo::NoiseOscillator reverbNoise;
    orbo::VAFilter reverbHighPass;
    orbo::Amplifier reverbAmplifier;
    orbo::VAFilter reverbBandPass;
    orbo::Oscillator<KickOscillatorCore> bodyOscillator;
    orbo::Amplifier bodyAmplifier;
    orbo::NoiseOscillator noiseSource;
    orbo::VAFilter noiseLowPass;
    orbo::Amplifier noiseAmplifier;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnareVoice)
};

} // namespace orbo::vintor
