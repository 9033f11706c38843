#pragma once

#include "dsp/gain/Amplifier.h"
#include "dsp/envelopes/EnvelopeGenerator.h"
#include "dsp/oscillators/ImpulseOscillator.h"
#include "dsp/modulation/LowFrequencyOscillator.h"
#include "dsp/modulation/ModulationMatrix.h"
#include "dsp/oscillators/Oscillator.h"
#include "dsp/oscillators/VASineWaveOscillatorCore.h"
#include "synth/SynthesiserVoiceBase.h"

namespace orbo::vintor
{

/** The tom-like drum: a VA sine whose pitch the pitch envelope bends up or down (depth `drumBend`
    squared, with its sign; a negative bend starts below the set pitch and rises back), frequency
    modulated by a second VA sine (`drumFMFreq`, depth `drumFMInt` squared) by up to the width of
    the `drumPitch` range in Hz, driven through the shape stage and gated by the amplitude
    envelope; plus a one-shot band-limited impulse of level `drumClick` as the click. Both
    envelopes release over `drumDecay`. Direct outputs 5-6. */
class DrumVoice : public orbo::SynthesiserVoiceBase
{
public:
    /** The Drum's parameters, each found by its descriptor record when the voice is built. */
    struct Settings
    {
        explicit Settings (const VoiceParameterAttachment& attachment);

        VoiceParameter decay, pitch, bend, fmIntensity, fmFrequency, shape, click, pan, volume;
    };

    explicit DrumVoice (const Context& context);
    ~DrumVoice() override;

private:
    void prepareModules (int blockSize, const juce::dsp::ProcessSpec& mono) override;
    void startModulesAtSettings() noexcept override;
    /** A body at rest restarts carrier and modulator together; the click fires. */
    void startSound (float velocity) noexcept override;
    void renderVoice (int startSample, int numSamples) noexcept override;
    /** True when the amplitude envelope rested through this block: the body is multiplied by 0. */
    bool isBodyGatedShut() const noexcept;

    const Settings settings;

    // Work channels: 0 unused, 1 body, 2 impulse, 3 and 4 the stereo result.
    enum WorkChannel { body = 1, impulseChannel, left, right, numWorkChannels };

    // Sources: modulation of drumDecay, drumBend, drumFMInt, drumFMFreq. Destinations: amplitude
    // release, pitch release, pitch amount, FM depth, FM pitch.
    orbo::ModulationMatrix<0, 4, 5, 0> parameterMatrix;

    orbo::EnvelopeGenerator amplitudeEnvelope;
    orbo::EnvelopeGenerator pitchEnvelope;
    orbo::LowFrequencyOscillator<VASineWaveOscillatorCore> fmOscillator;

    // Audio sources: amplitude envelope, signed pitch envelope, FM oscillator. Control sources:
    // pitch wheel, modulation of drumPitch, drumShape, drumClick, drumPan. Audio destinations:
    // body gain, body pitch, body frequency, pan. Control destinations: body shape, click level.
    orbo::ModulationMatrix<3, 5, 4, 2> routingMatrix;
    orbo::ModulationTarget shapeModulation;
    orbo::ModulationTarget clickModulation;

    orbo::Oscillator<VASineWaveOscillatorCore> oscillator;
    orbo::Amplifier oscillatorAmplifier;
    orbo::ImpulseOscillator impulse;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumVoice)
};

} // namespace orbo::vintor
