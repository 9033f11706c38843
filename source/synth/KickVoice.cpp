#include "synth/KickVoice.h"

#include "core/AudioParameterFloat.h"
#include "dsp/DecibelsToGain.h"
#include "synth/KickSound.h"
#include "synth/VoiceParameterAttachment.h"

namespace orbo::vintor
{
namespace
{
    // Positions in the Kick's parameter group.
    enum Parameter { decay, pitch, bend, time, shape, clickLevel, clickType, pan, volume };

    // The parameter matrix's sources, and its destinations.
    enum ParameterSource { decaySource, bendSource, timeSource, clickSource };
    enum ParameterDestination { amplitudeRelease, pitchRelease, pitchAmount, clickAmount };

    // The routing matrix's sources, and its destinations.
    enum RoutingAudioSource { amplitudeOutput, pitchOutput, clickOutput };
    enum RoutingControlSource { pitchWheelSource, pitchSource, shapeSource, clickTypeSource, panSource };
    enum RoutingAudioDestination { bodyGain, bodyPitch, clickGain, clickBlend, outputPan };
    enum RoutingControlDestination { bodyShape };
}

KickVoice::KickVoice (const Context& context)
    : SynthesiserVoiceBase (context, { { 102, 103, 112, 113 }, 2, numWorkChannels })
{
    auto& amplitude = amplitudeEnvelope.parameters;
    amplitude.attack.value = 0.0014f;
    amplitude.hold.value = 0.044f;
    amplitude.amount.value = 0.9f;
    amplitude.mode.value = 0;
    amplitude.noteOffMode.value = 1;
    amplitude.curve.value = 1;

    auto& pitchShape = pitchEnvelope.parameters;
    pitchShape.attack.value = 0.0014f;
    pitchShape.mode.value = 0;
    pitchShape.noteOffMode.value = 1;
    pitchShape.curve.value = 1;

    auto& clickShape = clickEnvelope.parameters;
    clickShape.release.value = 0.036f;
    clickShape.mode.value = 0;
    clickShape.noteOffMode.value = 1;
    clickShape.curve.value = 1;

    oscillatorAmplifier.parameters.gain.value = 0.0f;
    clickAmplifier.parameters.gain.value = 0.0f;

    noise.parameters.type.value = 2;
    noise.parameters.level.value = 0.5f;

    impulse.frequency.value = 380.0f;
    impulse.startPhase.value = 0.5f;
    impulse.length.value = 0.5f;
    impulse.width.value = 0.9f;

    attachProcessorParameters();
}

KickVoice::~KickVoice() = default;

void KickVoice::attachProcessorParameters()
{
    const VoiceParameterAttachment attachment (parameterState);

    if (const auto limits = attachment.getPlainLimits ("kickPitch"))
    {
        oscillator.minimumFrequency = limits->minimum;
        oscillator.maximumFrequency = limits->maximum;
    }

    attachment.bind (oscillator.parameters.frequency, "kickPitch");
    attachment.bind (amplitudeEnvelope.parameters.release, "kickDecay");
    attachment.bind (pitchEnvelope.parameters.amount, "kickBend");
    attachment.bind (pitchEnvelope.parameters.release, "kickTime");
    attachment.bind (oscillator.shape, "kickShape");
    attachment.bind (clickEnvelope.parameters.amount, "kickClick");
    attachment.bind (crossFader.parameters.position, "kickClickType");
    attachment.bind (outputAmplifier.parameters.gain, "kickVolume", orbo::dsp::decibelsToGain);
    attachment.bind (outputAmplifier.parameters.pan, "kickPan");

    parameterMatrix.controlSources[decaySource] = &parameterGroup[decay]->modulationValue;
    parameterMatrix.controlSources[bendSource] = &parameterGroup[bend]->modulationValue;
    parameterMatrix.controlSources[timeSource] = &parameterGroup[time]->modulationValue;
    parameterMatrix.controlSources[clickSource] = &parameterGroup[clickLevel]->modulationValue;
    parameterGroup[pan]->modulationValue.perSample = true;

    if (attachment.setModulationRange (amplitudeEnvelope.releaseModulation, "kickDecay"))
        parameterMatrix.audioDestinations[amplitudeRelease] = &amplitudeEnvelope.releaseModulation;
    if (attachment.setModulationRange (pitchEnvelope.releaseModulation, "kickTime"))
        parameterMatrix.audioDestinations[pitchRelease] = &pitchEnvelope.releaseModulation;
    if (attachment.setModulationRange (pitchEnvelope.amountModulation, "kickBend"))
        parameterMatrix.audioDestinations[pitchAmount] = &pitchEnvelope.amountModulation;
    VoiceParameterAttachment::setUnitModulationRange (clickEnvelope.amountModulation);
    parameterMatrix.audioDestinations[clickAmount] = &clickEnvelope.amountModulation;

    enable (parameterMatrix.controlToAudio[amplitudeRelease][decaySource]);
    enable (parameterMatrix.controlToAudio[pitchRelease][timeSource]);
    enable (parameterMatrix.controlToAudio[pitchAmount][bendSource]);
    enable (parameterMatrix.controlToAudio[clickAmount][clickSource]);

    routingMatrix.audioSources[amplitudeOutput] = &amplitudeEnvelope.output;
    routingMatrix.audioSources[pitchOutput] = &pitchEnvelope.output;
    routingMatrix.audioSources[clickOutput] = &clickEnvelope.output;
    routingMatrix.controlSources[pitchWheelSource] = &pitchWheel;
    routingMatrix.controlSources[pitchSource] = &parameterGroup[pitch]->modulationValue;
    routingMatrix.controlSources[shapeSource] = &parameterGroup[shape]->modulationValue;
    routingMatrix.controlSources[clickTypeSource] = &parameterGroup[clickType]->modulationValue;
    routingMatrix.controlSources[panSource] = &parameterGroup[pan]->modulationValue;

    VoiceParameterAttachment::setUnitModulationRange (oscillatorAmplifier.gainModulation);
    routingMatrix.audioDestinations[bodyGain] = &oscillatorAmplifier.gainModulation;
    if (attachment.setModulationRange (oscillator.pitchModulation, "kickPitch", true))
        routingMatrix.audioDestinations[bodyPitch] = &oscillator.pitchModulation;
    VoiceParameterAttachment::setUnitModulationRange (clickAmplifier.gainModulation);
    routingMatrix.audioDestinations[clickGain] = &clickAmplifier.gainModulation;
    VoiceParameterAttachment::setUnitModulationRange (crossFader.positionModulation);
    routingMatrix.audioDestinations[clickBlend] = &crossFader.positionModulation;
    if (attachment.setModulationRange (outputAmplifier.panModulation, "kickPan"))
        routingMatrix.audioDestinations[outputPan] = &outputAmplifier.panModulation;
    routingMatrix.controlDestinations[bodyShape] = &shapeModulation;

    enable (routingMatrix.audioToAudio[bodyGain][amplitudeOutput]);
    enable (routingMatrix.audioToAudio[bodyPitch][pitchOutput]);
    enable (routingMatrix.controlToAudio[bodyPitch][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[bodyPitch][pitchSource]);
    enable (routingMatrix.audioToAudio[clickGain][clickOutput]);
    enable (routingMatrix.controlToAudio[clickBlend][clickTypeSource]);
    enable (routingMatrix.controlToAudio[outputPan][panSource]);
    enable (routingMatrix.controlToControl[bodyShape][shapeSource]);
}

bool KickVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<KickSound*> (sound) != nullptr;
}

void KickVoice::startNote (int, float velocity, juce::SynthesiserSound*, int)
{
    // A note on a resting body starts from the core's fixed phase; a retrigger lets it run on.
    if (amplitudeEnvelope.isIdle())
        oscillator.core.resetPhase();

    const auto level = velocityScale (velocity);
    amplitudeEnvelope.noteOn (level);
    clickEnvelope.noteOn (level);
    pitchEnvelope.noteOn (1.0);

    impulse.trigger (velocity);
    publishTriggerLevel (velocity);
}

void KickVoice::stopNote (float, bool allowTailOff)
{
    amplitudeEnvelope.noteOff();
    pitchEnvelope.noteOff();
    clickEnvelope.noteOff();
    finishStopNote (allowTailOff);
}

void KickVoice::prepare (int blockSize)
{
    const auto rate = getSampleRate();
    const juce::dsp::ProcessSpec mono { rate, (juce::uint32) blockSize, 1 };
    const juce::dsp::ProcessSpec stereo { rate, (juce::uint32) blockSize, 2 };

    prepareWorkBuffer (blockSize);
    prepareMatrix (parameterMatrix, blockSize);
    amplitudeEnvelope.prepare (mono);
    pitchEnvelope.prepare (mono);
    clickEnvelope.prepare (mono);
    prepareMatrix (routingMatrix, blockSize);
    oscillator.prepare (mono);
    oscillatorAmplifier.prepare (mono);
    noise.parameters.prepareSmoothing (rate);
    impulse.prepare (mono);
    clickAmplifier.prepare (mono);
    crossFader.parameters.prepareSmoothing (rate);
    outputAmplifier.prepare (stereo);
}

void KickVoice::renderModulation (int numSamples) noexcept
{
    const auto length = workChannel (0, 0, numSamples);

    parameterMatrix.processAudioDestinations ((size_t) numSamples);
    orbo::EnvelopeGenerator::processTogether ({ &amplitudeEnvelope, &pitchEnvelope, &clickEnvelope }, length);
    routingMatrix.processAudioDestinations ((size_t) numSamples);
    routingMatrix.processControlDestinations ((size_t) numSamples);
}

void KickVoice::renderSound (int startSample, int numSamples) noexcept
{
    using Replacing = juce::dsp::ProcessContextReplacing<float>;

    auto bodyBlock = workChannel (body, startSample, numSamples);
    oscillator.shapeModulation = shapeModulation.value;
    // While the envelope that gates the body rests, the body is multiplied by 0 and its core is
    // restarted at the next note: only the oscillator's settings, ramps and noise move on.
    if (amplitudeEnvelope.restedThroughLastBlock() && ! oscillator.preShapeOutput.connected)
        oscillator.advanceSilently ((size_t) numSamples);
    else
        oscillator.process (Replacing (bodyBlock));
    oscillatorAmplifier.process (Replacing (bodyBlock));

    auto noiseBlock = workChannel (noiseChannel, startSample, numSamples);
    noise.process (Replacing (noiseBlock));

    auto impulseBlock = workChannel (impulseChannel, startSample, numSamples);
    impulse.process (Replacing (impulseBlock));

    // Click = cos ((p + 1) pi / 4) x noise + sin ((p + 1) pi / 4) x impulse.
    auto clickBlock = workChannel (click, startSample, numSamples);
    crossFader.process ({ noiseBlock.getChannelPointer (0), impulseBlock.getChannelPointer (0), clickBlock.getChannelPointer (0) },
                        0, numSamples);
    clickAmplifier.process (Replacing (clickBlock));

    auto* leftChannel = workBuffer.getWritePointer (left, startSample);
    juce::FloatVectorOperations::add (leftChannel, bodyBlock.getChannelPointer (0), clickBlock.getChannelPointer (0), numSamples);
    applyOutputStage (outputAmplifier, startSample, numSamples);
}

void KickVoice::reportVisualisation (int numSamples) noexcept
{
    const auto& pitchInput = oscillator.pitchModulation;
    const auto cents = pitchInput.connected ? (double) pitchInput[(size_t) numSamples - 1] * (double) pitchInput.width() : 0.0;
    publishDeviation ((double) oscillator.parameters.frequency.target, cents);
}

bool KickVoice::hasFinishedSounding() const noexcept
{
    // The pitch envelope does not hold the note.
    return amplitudeEnvelope.isIdle() && clickEnvelope.isIdle();
}

} // namespace orbo::vintor
