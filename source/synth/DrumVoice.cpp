#include "synth/DrumVoice.h"

#include "core/AudioParameterFloat.h"
#include "dsp/DecibelsToGain.h"
#include "synth/DrumSound.h"
#include "synth/VoiceParameterAttachment.h"

namespace orbo::vintor
{
namespace
{
    // Positions in the Drum's parameter group.
    enum Parameter { decay, pitch, bend, fmIntensity, fmFrequency, shape, clickLevel, pan, volume };

    enum ParameterSource { decaySource, bendSource, fmIntensitySource, fmFrequencySource };
    enum ParameterDestination { amplitudeRelease, pitchRelease, pitchAmount, fmDepth, fmPitch };

    enum RoutingAudioSource { amplitudeOutput, pitchOutput, fmOutput };
    enum RoutingControlSource { pitchWheelSource, pitchSource, shapeSource, clickSource, panSource };
    enum RoutingAudioDestination { bodyGain, bodyPitch, bodyFrequency, outputPan };
    enum RoutingControlDestination { bodyShape, clickAmplitude };
}

DrumVoice::DrumVoice (const Context& context)
    : SynthesiserVoiceBase (context, { { 104, 105, 114, 115 }, 4, numWorkChannels })
{
    auto& amplitude = amplitudeEnvelope.parameters;
    amplitude.attack.value = 0.002f;
    amplitude.mode.value = 0;
    amplitude.noteOffMode.value = 1;
    amplitude.curve.value = 0;

    auto& pitchShape = pitchEnvelope.parameters;
    pitchShape.attack.value = 0.002f;
    pitchShape.mode.value = 0;
    pitchShape.noteOffMode.value = 1;
    pitchShape.curve.value = 1;

    oscillatorAmplifier.parameters.gain.value = 0.0f;

    impulse.frequency.value = 380.0f;
    impulse.startPhase.value = 0.5f;
    impulse.length.value = 0.5f;
    impulse.width.value = 0.9f;

    attachProcessorParameters();
}

DrumVoice::~DrumVoice() = default;

void DrumVoice::attachProcessorParameters()
{
    const VoiceParameterAttachment attachment (parameterState);

    if (const auto limits = attachment.getPlainLimits ("drumPitch"))
    {
        oscillator.minimumFrequency = limits->minimum;
        oscillator.maximumFrequency = limits->maximum;
    }

    if (const auto limits = attachment.getPlainLimits ("drumFMFreq"))
    {
        fmOscillator.minimumFrequency = limits->minimum;
        fmOscillator.maximumFrequency = limits->maximum;
    }

    attachment.bind (oscillator.parameters.frequency, "drumPitch");
    attachment.bind (amplitudeEnvelope.parameters.release, "drumDecay");
    attachment.bind (pitchEnvelope.parameters.release, "drumDecay");
    attachment.bind (pitchEnvelope.parameters.amount, "drumBend");
    attachment.bind (fmOscillator.parameters.frequency, "drumFMFreq");
    attachment.bind (fmOscillator.parameters.depth, "drumFMInt");
    attachment.bind (oscillator.shape, "drumShape");
    attachment.bind (impulse.amplitude, "drumClick");
    attachment.bind (outputAmplifier.parameters.gain, "drumVolume", orbo::dsp::decibelsToGain);
    attachment.bind (outputAmplifier.parameters.pan, "drumPan");

    parameterMatrix.controlSources[decaySource] = &parameterGroup[decay]->modulationValue;
    parameterMatrix.controlSources[bendSource] = &parameterGroup[bend]->modulationValue;
    parameterMatrix.controlSources[fmIntensitySource] = &parameterGroup[fmIntensity]->modulationValue;
    parameterMatrix.controlSources[fmFrequencySource] = &parameterGroup[fmFrequency]->modulationValue;
    parameterGroup[pan]->modulationValue.perSample = true;

    if (attachment.setModulationRange (amplitudeEnvelope.releaseModulation, "drumDecay"))
        parameterMatrix.audioDestinations[amplitudeRelease] = &amplitudeEnvelope.releaseModulation;
    if (attachment.setModulationRange (pitchEnvelope.releaseModulation, "drumDecay"))
        parameterMatrix.audioDestinations[pitchRelease] = &pitchEnvelope.releaseModulation;
    if (attachment.setModulationRange (pitchEnvelope.amountModulation, "drumBend"))
        parameterMatrix.audioDestinations[pitchAmount] = &pitchEnvelope.amountModulation;
    VoiceParameterAttachment::setUnitModulationRange (fmOscillator.depthModulation);
    parameterMatrix.audioDestinations[fmDepth] = &fmOscillator.depthModulation;
    if (attachment.setModulationRange (fmOscillator.pitchModulation, "drumFMFreq", true))
        parameterMatrix.audioDestinations[fmPitch] = &fmOscillator.pitchModulation;

    enable (parameterMatrix.controlToAudio[amplitudeRelease][decaySource]);
    enable (parameterMatrix.controlToAudio[pitchRelease][decaySource]);
    enable (parameterMatrix.controlToAudio[pitchAmount][bendSource]);
    enable (parameterMatrix.controlToAudio[fmDepth][fmIntensitySource]);
    enable (parameterMatrix.controlToAudio[fmPitch][fmFrequencySource]);

    routingMatrix.audioSources[amplitudeOutput] = &amplitudeEnvelope.output;
    routingMatrix.audioSources[pitchOutput] = &pitchEnvelope.signedOutput;
    routingMatrix.audioSources[fmOutput] = &fmOscillator.output;
    routingMatrix.controlSources[pitchWheelSource] = &pitchWheel;
    routingMatrix.controlSources[pitchSource] = &parameterGroup[pitch]->modulationValue;
    routingMatrix.controlSources[shapeSource] = &parameterGroup[shape]->modulationValue;
    routingMatrix.controlSources[clickSource] = &parameterGroup[clickLevel]->modulationValue;
    routingMatrix.controlSources[panSource] = &parameterGroup[pan]->modulationValue;

    VoiceParameterAttachment::setUnitModulationRange (oscillatorAmplifier.gainModulation);
    routingMatrix.audioDestinations[bodyGain] = &oscillatorAmplifier.gainModulation;
    if (attachment.setModulationRange (oscillator.pitchModulation, "drumPitch", true))
        routingMatrix.audioDestinations[bodyPitch] = &oscillator.pitchModulation;
    if (attachment.setModulationRange (oscillator.frequencyModulation, "drumPitch"))
        routingMatrix.audioDestinations[bodyFrequency] = &oscillator.frequencyModulation;
    if (attachment.setModulationRange (outputAmplifier.panModulation, "drumPan"))
        routingMatrix.audioDestinations[outputPan] = &outputAmplifier.panModulation;
    routingMatrix.controlDestinations[bodyShape] = &shapeModulation;
    routingMatrix.controlDestinations[clickAmplitude] = &clickModulation;

    enable (routingMatrix.audioToAudio[bodyGain][amplitudeOutput]);
    enable (routingMatrix.audioToAudio[bodyPitch][pitchOutput]);
    enable (routingMatrix.controlToAudio[bodyPitch][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[bodyPitch][pitchSource]);
    enable (routingMatrix.audioToAudio[bodyFrequency][fmOutput]);
    enable (routingMatrix.controlToAudio[outputPan][panSource]);
    enable (routingMatrix.controlToControl[bodyShape][shapeSource]);
    enable (routingMatrix.controlToControl[clickAmplitude][clickSource]);
}

bool DrumVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<DrumSound*> (sound) != nullptr;
}

void DrumVoice::startNote (int, float velocity, juce::SynthesiserSound*, int)
{
    // Restarting carrier and modulator together gives every fresh note the same phase relation.
    if (amplitudeEnvelope.isIdle())
    {
        oscillator.core.resetPhase();
        fmOscillator.core.resetPhase();
    }

    const auto level = velocityScale (velocity);
    amplitudeEnvelope.noteOn (level);
    pitchEnvelope.noteOn (level);

    impulse.trigger (velocity);
    publishTriggerLevel (velocity);
}

void DrumVoice::stopNote (float, bool allowTailOff)
{
    amplitudeEnvelope.noteOff();
    pitchEnvelope.noteOff();
    finishStopNote (allowTailOff);
}

void DrumVoice::prepare (int blockSize)
{
    const auto rate = getSampleRate();
    const juce::dsp::ProcessSpec mono { rate, (juce::uint32) blockSize, 1 };
    const juce::dsp::ProcessSpec stereo { rate, (juce::uint32) blockSize, 2 };

    prepareWorkBuffer (blockSize);
    prepareMatrix (parameterMatrix, blockSize);
    amplitudeEnvelope.prepare (mono);
    pitchEnvelope.prepare (mono);
    fmOscillator.prepare (mono);
    prepareMatrix (routingMatrix, blockSize);
    oscillator.prepare (mono);
    oscillatorAmplifier.prepare (mono);
    impulse.prepare (mono);
    outputAmplifier.prepare (stereo);
}

void DrumVoice::renderModulation (int numSamples) noexcept
{
    const auto length = workChannel (0, 0, numSamples);

    parameterMatrix.processAudioDestinations ((size_t) numSamples);
    orbo::EnvelopeGenerator::processTogether ({ &amplitudeEnvelope, &pitchEnvelope }, length);
    // While the amplitude envelope rests, the body is not rendered (see renderSound) and both cores
    // restart at the next note: the frequency modulation is not needed.
    if (isBodyGatedShut())
        fmOscillator.advanceSilently ((size_t) numSamples);
    else
        fmOscillator.process (false, (size_t) numSamples);
    routingMatrix.processAudioDestinations ((size_t) numSamples);
    routingMatrix.processControlDestinations ((size_t) numSamples);
}

void DrumVoice::renderSound (int startSample, int numSamples) noexcept
{
    using Replacing = juce::dsp::ProcessContextReplacing<float>;

    auto bodyBlock = workChannel (body, startSample, numSamples);
    oscillator.shapeModulation = shapeModulation.value;
    // While the envelope that gates the body rests, the body is multiplied by 0 and its core is
    // restarted at the next note: only the oscillator's settings, ramps and noise move on.
    if (isBodyGatedShut())
        oscillator.advanceSilently ((size_t) numSamples);
    else
        oscillator.process (Replacing (bodyBlock));
    oscillatorAmplifier.process (Replacing (bodyBlock));

    auto impulseBlock = workChannel (impulseChannel, startSample, numSamples);
    impulse.amplitudeModulation = clickModulation.value;
    impulse.process (Replacing (impulseBlock));

    auto* leftChannel = workBuffer.getWritePointer (left, startSample);
    juce::FloatVectorOperations::add (leftChannel, bodyBlock.getChannelPointer (0), impulseBlock.getChannelPointer (0), numSamples);
    applyOutputStage (outputAmplifier, startSample, numSamples);
}

void DrumVoice::reportVisualisation (int numSamples) noexcept
{
    // The frequency modulation is not part of the reported deviation.
    const auto& pitchInput = oscillator.pitchModulation;
    const auto cents = pitchInput.connected ? (double) pitchInput[(size_t) numSamples - 1] * (double) pitchInput.width() : 0.0;
    publishDeviation ((double) oscillator.parameters.frequency.target, cents);
}

bool DrumVoice::isBodyGatedShut() const noexcept
{
    return amplitudeEnvelope.restedThroughLastBlock() && ! oscillator.preShapeOutput.connected;
}

bool DrumVoice::hasFinishedSounding() const noexcept
{
    // The pitch envelope does not hold the note; the click's half cycle does.
    return amplitudeEnvelope.isIdle() && ! impulse.isActive();
}

} // namespace orbo::vintor
