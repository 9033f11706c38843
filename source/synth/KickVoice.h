#pragma once

#include "dsp/gain/Amplifier.h"
#include "dsp/gain/CrossFader.h"
#include "dsp/envelopes/EnvelopeGenerator.h"
#include "dsp/oscillators/ImpulseOscillator.h"
#include "dsp/oscillators/KickOscillatorCore.h"
#include "dsp/modulation/ModulationMatrix.h"
#include "dsp/noise/NoiseOscillator.h"
#include "dsp/oscillators/Oscillator.h"
#include "synth/SynthesiserVoiceBase.h"

namespace orbo::vintor
{

/** The bass drum, from two layers summed into the output amplifier (volume, pan):
    - the body: a VA sine whose pitch falls from a raised start to `kickPitch` under the pitch
      envelope (depth `kickBend` squared, time `kickTime`), through the shape (drive) stage, gated
      by the amplitude envelope (hold 44 ms, release `kickDecay`);
    - the click: pink noise and a one-shot band-limited impulse, blended by `kickClickType`
      (-1 noise only, +1 impulse only), gated by a 36 ms click envelope of depth `kickClick`.
    The pitch wheel bends by up to half the `kickPitch` range either way. Direct outputs 3-4. */
class KickVoice : public orbo::SynthesiserVoiceBase
{
public:
    /** The Kick's parameters, each found by its descriptor record when the voice is built. */
    struct Settings
    {
        explicit Settings (const VoiceParameterAttachment& attachment);

        VoiceParameter decay, pitch, bend, time, shape, click, clickType, pan, volume;
    };

    explicit KickVoice (const Context& context);
    ~KickVoice() override;

private:
    void prepareModules (int blockSize, const juce::dsp::ProcessSpec& mono) override;
    void startModulesAtSettings() noexcept override;
    /** A body at rest restarts its phase; the click fires. */
    void startSound (float velocity) noexcept override;
    void renderVoice (int startSample, int numSamples) noexcept override;
    /** True when both envelopes that gate the sound rested through the block and no impulse is
        pending: nothing of the block is heard. */
    bool isSilent() const noexcept;

    const Settings settings;

    // Work channels: 0 unused, 1 body, 2 noise, 3 impulse, 4 click, 5 and 6 the stereo result.
    enum WorkChannel { body = 1, noiseChannel, impulseChannel, click, left, right, numWorkChannels };

    // Sources: modulation of kickDecay, kickBend, kickTime, kickClick. Destinations: amplitude
    // release, pitch release, pitch amount, click amount.
    orbo::ModulationMatrix<0, 4, 4, 0> parameterMatrix;

    orbo::EnvelopeGenerator amplitudeEnvelope;
    orbo::EnvelopeGenerator pitchEnvelope;
    orbo::EnvelopeGenerator clickEnvelope;

    // Audio sources: the three envelopes. Control sources: pitch wheel, modulation of kickPitch,
    // kickShape, kickClickType, kickPan. Audio destinations: body gain, body pitch, click gain,
    // click blend, pan. Control destination: body shape.
    orbo::ModulationMatrix<3, 5, 5, 1> routingMatrix;
    orbo::ModulationTarget shapeModulation;

    orbo::Oscillator<KickOscillatorCore> oscillator;
    orbo::Amplifier oscillatorAmplifier;
    orbo::NoiseOscillator noise;
    orbo::ImpulseOscillator impulse;
    orbo::CrossFader crossFader;
    orbo::Amplifier clickAmplifier;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KickVoice)
};

} // namespace orbo::vintor
