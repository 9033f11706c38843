/*
 * Builds and renders the Drum voice. Settings looks up each parameter. The constructor makes both
 * envelopes one-shot and binds parameters to module settings. It also wires two matrices: the
 * parameter matrix turns parameter modulation into envelope release and amount and into FM depth
 * and pitch, and the routing matrix feeds the envelopes, the FM oscillator, the pitch wheel and
 * parameter modulation into body gain, pitch, frequency, pan, shape and click level. Each block,
 * renderVoice runs that chain in order and sums body and impulse into the mix channel. With the
 * body shut and the impulse idle, it only advances the modules.
 */
#include "synth/DrumVoice.h"

#include "core/ParameterInfo.h"
#include "synth/DrumSound.h"
#include "synth/VoiceParameterAttachment.h"

namespace orbo::vintor
{
namespace
{
    // These are the column and row indices of parameterMatrix. Their order must match the braced
    // source and destination lists in the constructor, or an enable() call would join the wrong
    // pair.
    enum ParameterSource { decaySource, bendSource, fmIntensitySource, fmFrequencySource };
    enum ParameterDestination { amplitudeRelease, pitchRelease, pitchAmount, fmDepth, fmPitch };

    // These index routingMatrix's four lists under the same rule: each enumerator's position must
    // equal its entry's position in the constructor's braced list.
    enum RoutingAudioSource { amplitudeOutput, pitchOutput, fmOutput };
    enum RoutingControlSource { pitchWheelSource, pitchSource, shapeSource, clickSource, panSource };
    enum RoutingAudioDestination { bodyGain, bodyPitch, bodyFrequency, outputPan };
    enum RoutingControlDestination { bodyShape, clickAmplitude };
}

DrumVoice::Settings::Settings (const VoiceParameterAttachment& a)
    : decay (a.find (parameterInfo::drumDecay)), pitch (a.find (parameterInfo::drumPitch)), bend (a.find (parameterInfo::drumBend)),
      fmIntensity (a.find (parameterInfo::drumFMInt)), fmFrequency (a.find (parameterInfo::drumFMFreq)), shape (a.find (parameterInfo::drumShape)),
      click (a.find (parameterInfo::drumClick)), pan (a.find (parameterInfo::drumPan)), volume (a.find (parameterInfo::drumVolume))
{
}

// numWorkChannels comes to 5 here: channel 0 unused, body 1, impulse 2, left 3, right 4.
DrumVoice::DrumVoice (const Context& context)
    : SynthesiserVoiceBase (context, { { 104, 105, 114, 115 }, 4, numWorkChannels, isSound<DrumSound> }),
      settings (VoiceParameterAttachment (context.parameterState))
{
    writesWorkChannelsBeforeReading = true;
    setOneShot (amplitudeEnvelope, 0.002f, 0);
    setOneShot (pitchEnvelope, 0.002f, 1);
    addEnvelope (amplitudeEnvelope, EnvelopeRole::gate);
    addEnvelope (pitchEnvelope, EnvelopeRole::modulation);
    holdNoteWhilePlaying (impulse);
    reportPitchOf (oscillator.parameters.frequency, oscillator.pitchModulation);

    // The body's static gain is 0, so its whole level comes from the amplitude envelope routed
    // into the unit-ranged gain modulation below. With that envelope at rest the body is
    // multiplied by zero, which isBodyGatedShut relies on.
    oscillatorAmplifier.parameters.gain.value = 0.0f;
    setClick (impulse);

    using Attachment = VoiceParameterAttachment;
    const auto& s = settings;

    setFrequencyLimits (oscillator, s.pitch);
    setFrequencyLimits (fmOscillator, s.fmFrequency);
    Attachment::bind (oscillator.parameters.frequency, s.pitch);
    // Both envelopes release over drumDecay, and the parameter matrix sends drumDecay's modulation
    // to both release modulations, so the level and the bend fade over the same time.
    Attachment::bind (amplitudeEnvelope.parameters.release, s.decay);
    Attachment::bind (pitchEnvelope.parameters.release, s.decay);
    Attachment::bind (pitchEnvelope.parameters.amount, s.bend);
    Attachment::bind (fmOscillator.parameters.frequency, s.fmFrequency);
    Attachment::bind (fmOscillator.parameters.depth, s.fmIntensity);
    Attachment::bind (oscillator.shape, s.shape);
    Attachment::bind (impulse.amplitude, s.click);
    bindOutputStage (s.volume, s.pan);

    parameterMatrix.controlSources = { &s.decay.modulation(), &s.bend.modulation(), &s.fmIntensity.modulation(), &s.fmFrequency.modulation() };

    // Each range turns a modulation value into the destination's units. The release and bend
    // ranges follow their parameter's plain range, FM depth takes a unit range, and FM pitch takes
    // the drumFMFreq range in cents.
    Attachment::setModulationRange (amplitudeEnvelope.releaseModulation, s.decay.plain);
    Attachment::setModulationRange (pitchEnvelope.releaseModulation, s.decay.plain);
    Attachment::setModulationRange (pitchEnvelope.amountModulation, s.bend.plain);
    Attachment::setUnitModulationRange (fmOscillator.depthModulation);
    Attachment::setModulationRange (fmOscillator.pitchModulation, s.fmFrequency.cents);
    parameterMatrix.audioDestinations = { &amplitudeEnvelope.releaseModulation, &pitchEnvelope.releaseModulation, &pitchEnvelope.amountModulation,
                                          &fmOscillator.depthModulation, &fmOscillator.pitchModulation };

    enable (parameterMatrix.controlToAudio[amplitudeRelease][decaySource]);
    enable (parameterMatrix.controlToAudio[pitchRelease][decaySource]);
    enable (parameterMatrix.controlToAudio[pitchAmount][bendSource]);
    enable (parameterMatrix.controlToAudio[fmDepth][fmIntensitySource]);
    enable (parameterMatrix.controlToAudio[fmPitch][fmFrequencySource]);

    // The pitch envelope enters signed, so a negative drumBend pulls the pitch below the setting
    // and lets it rise back.
    routingMatrix.audioSources = { &amplitudeEnvelope.output, &pitchEnvelope.signedOutput, &fmOscillator.output };
    routingMatrix.controlSources = { &pitchWheel, &s.pitch.modulation(), &s.shape.modulation(), &s.click.modulation(), &s.pan.modulation() };

    Attachment::setUnitModulationRange (oscillatorAmplifier.gainModulation);
    Attachment::setModulationRange (oscillator.pitchModulation, s.pitch.cents);
    Attachment::setModulationRange (oscillator.frequencyModulation, s.pitch.plain);
    routingMatrix.audioDestinations = { &oscillatorAmplifier.gainModulation, &oscillator.pitchModulation, &oscillator.frequencyModulation,
                                        &outputAmplifier.panModulation };
    // These two targets collect one value per block, which renderVoice copies into the
    // oscillator's shape and the impulse's level.
    routingMatrix.controlDestinations = { &shapeModulation, &clickModulation };

    enable (routingMatrix.audioToAudio[bodyGain][amplitudeOutput]);
    enable (routingMatrix.audioToAudio[bodyPitch][pitchOutput]);
    // With the pitch modulation ranged over drumPitch in cents, the 0.5 amount makes a full wheel
    // deflection move the pitch by half that range; for a 2400-cent range, that is 1200 cents.
    enable (routingMatrix.controlToAudio[bodyPitch][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[bodyPitch][pitchSource]);
    // The FM output drives frequency modulation ranged over drumPitch's plain range, so the
    // deviation in Hz reaches up to the width of that range.
    enable (routingMatrix.audioToAudio[bodyFrequency][fmOutput]);
    enable (routingMatrix.controlToAudio[outputPan][panSource]);
    enable (routingMatrix.controlToControl[bodyShape][shapeSource]);
    enable (routingMatrix.controlToControl[clickAmplitude][clickSource]);
}

DrumVoice::~DrumVoice() = default;

void DrumVoice::startSound (float velocity) noexcept
{
    // Restarting carrier and modulator together gives every fresh note the same phase relation.
    if (amplitudeEnvelope.isIdle())
    {
        oscillator.core.resetPhase();
        fmOscillator.core.resetPhase();
    }

    impulse.trigger (velocity);
}

void DrumVoice::prepareModules (int blockSize, const juce::dsp::ProcessSpec& mono)
{
    prepareMatrix (parameterMatrix, blockSize);
    fmOscillator.prepare (mono);
    prepareMatrix (routingMatrix, blockSize);
    oscillator.prepare (mono);
    oscillatorAmplifier.prepare (mono);
    impulse.prepare (mono);
}

void DrumVoice::startModulesAtSettings() noexcept
{
    fmOscillator.startAtSettings();
    oscillator.startAtSettings();
    oscillatorAmplifier.parameters.startAtSettings();
}

void DrumVoice::renderVoice (int startSample, int numSamples) noexcept
{
    // The parameter matrix runs first so the envelopes use this block's release and amount
    // modulation. The envelopes and the FM oscillator must run before the routing matrix, which
    // reads their outputs as audio sources.
    parameterMatrix.processAudioDestinations ((size_t) numSamples);
    processEnvelopes (numSamples);
    // While the amplitude envelope rests, the body is not rendered (see renderSound) and both cores
    // restart at the next note: the frequency modulation is not needed.
    if (isBodyGatedShut())
        fmOscillator.advanceSilently ((size_t) numSamples);
    else
        fmOscillator.process (false, (size_t) numSamples);
    routingMatrix.processAudioDestinations ((size_t) numSamples);
    routingMatrix.processControlDestinations ((size_t) numSamples);

    auto bodyBlock = workChannel (body, startSample, numSamples);
    oscillator.shapeModulation = shapeModulation.value;
    impulse.amplitudeModulation = clickModulation.value;

    if (isBodyGatedShut() && ! impulse.isActive())
    {
        // A cleared body times a gain of at least 0 is 0 of either sign, and the idle impulse
        // writes nothing into its cleared channel: their sum is +0 throughout. Only the settings,
        // ramps and noise of the body move on.
        oscillator.advanceSilently ((size_t) numSamples);
        oscillatorAmplifier.advance ((size_t) numSamples, 1);
        mixIsSilent = true;
        return;
    }

    renderGated (oscillator, amplitudeEnvelope, bodyBlock);
    oscillatorAmplifier.process (juce::dsp::ProcessContextReplacing<float> (bodyBlock));

    // The impulse writes only while its pulse lasts.
    auto impulseBlock = workChannel (impulseChannel, startSample, numSamples);
    impulseBlock.clear();
    impulse.process (juce::dsp::ProcessContextReplacing<float> (impulseBlock));

    // The mix channel is overwritten with body plus impulse from startSample on.
    juce::FloatVectorOperations::add (mixChannel (startSample), bodyBlock.getChannelPointer (0), impulseBlock.getChannelPointer (0), numSamples);
}

bool DrumVoice::isBodyGatedShut() const noexcept
{
    // A connected pre-shape output still needs the oscillator's samples, so the body counts as
    // open then, even at rest.
    return amplitudeEnvelope.restedThroughLastBlock() && ! oscillator.preShapeOutput.connected;
}

} // namespace orbo::vintor
