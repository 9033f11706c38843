#include "synth/SnareVoice.h"

#include "core/AudioParameterFloat.h"
#include "dsp/DecibelsToGain.h"
#include "synth/SnareSound.h"
#include "synth/VoiceParameterAttachment.h"

namespace orbo::vintor
{
namespace
{
    // Positions in the Snare's parameter group.
    enum Parameter { noiseLevel, noiseDecay, reverbLevel, reverbDecay, frequency, resonance, bodyLevel, pan, volume };

    enum ParameterSource { noiseLevelSource, noiseDecaySource, reverbLevelSource, reverbDecaySource, bodyLevelSource };
    enum ParameterDestination { noiseRelease, noiseAmount, reverbRelease, reverbAmount, bodyAmount };

    enum RoutingAudioSource { noiseOutput, reverbOutput, bodyOutput };
    enum RoutingControlSource { pitchWheelSource, frequencySource, resonanceSource, panSource };
    enum RoutingAudioDestination { noiseGain, reverbGain, bodyGain, bodyPitch, bandPassCutoff, bandPassResonance, outputPan };
}

SnareVoice::SnareVoice (const Context& context)
    : SynthesiserVoiceBase (context, { { 106, 107, 116, 117 }, 6, numWorkChannels })
{
    for (auto* envelope : { &reverbEnvelope, &noiseEnvelope, &bodyEnvelope })
    {
        envelope->parameters.mode.value = 0;
        envelope->parameters.noteOffMode.value = 1;
        envelope->parameters.curve.value = 1;
    }

    reverbEnvelope.parameters.attack.value = 0.0004f;
    noiseEnvelope.parameters.attack.value = 0.0004f;
    bodyEnvelope.parameters.attack.value = 0.0008f;
    bodyEnvelope.parameters.hold.value = 0.044f;
    bodyEnvelope.parameters.release.value = 0.02f;

    reverbNoise.parameters.type.value = 2;
    reverbNoise.parameters.level.value = orbo::dsp::decibelsToGain (-6.0f);

    reverbHighPass.parameters.kind.value = orbo::VAFilter::firstOrder;
    reverbHighPass.parameters.output.value = orbo::dsp::FilterOutput::highPass1;
    reverbHighPass.parameters.cutoff.value = 120.0f;

    reverbAmplifier.parameters.gain.value = 0.0f;

    reverbBandPass.parameters.kind.value = orbo::VAFilter::stateVariable;
    reverbBandPass.parameters.output.value = orbo::dsp::FilterOutput::bandPass2;

    bodyOscillator.parameters.level.value = orbo::dsp::decibelsToGain (-18.0f);
    bodyOscillator.shape.value = 0.5f;
    bodyAmplifier.parameters.gain.value = 0.0f;

    noiseSource.parameters.type.value = 0;
    noiseSource.parameters.level.value = orbo::dsp::decibelsToGain (-4.0f);

    noiseLowPass.parameters.kind.value = orbo::VAFilter::firstOrder;
    noiseLowPass.parameters.output.value = orbo::dsp::FilterOutput::lowPass1;
    noiseLowPass.parameters.cutoff.value = 9000.0f;

    noiseAmplifier.parameters.gain.value = 0.0f;

    attachProcessorParameters();
}

SnareVoice::~SnareVoice() = default;

void SnareVoice::attachProcessorParameters()
{
    const VoiceParameterAttachment attachment (parameterState);

    if (const auto limits = attachment.getPlainLimits ("snareFrequency"))
    {
        reverbBandPass.cutoffLimits.minimum = limits->minimum;
        reverbBandPass.cutoffLimits.maximum = limits->maximum;
    }

    attachment.bind (noiseEnvelope.parameters.amount, "snareNoise");
    attachment.bind (noiseEnvelope.parameters.release, "snareNoiseDecay");
    attachment.bind (reverbEnvelope.parameters.amount, "snareReverb");
    attachment.bind (reverbEnvelope.parameters.release, "snareReverbDecay");
    attachment.bind (bodyEnvelope.parameters.amount, "snareBody");
    attachment.bind (bodyOscillator.parameters.frequency, "snareFrequency", [] (float const& hz) { return hz * 0.5f; });
    attachment.bind (reverbBandPass.parameters.cutoff, "snareFrequency");
    attachment.bind (reverbBandPass.parameters.resonance, "snareResonance");
    attachment.bind (outputAmplifier.parameters.pan, "snarePan");
    attachment.bind (outputAmplifier.parameters.gain, "snareVolume", orbo::dsp::decibelsToGain);

    parameterMatrix.controlSources[noiseLevelSource] = &parameterGroup[noiseLevel]->modulationValue;
    parameterMatrix.controlSources[noiseDecaySource] = &parameterGroup[noiseDecay]->modulationValue;
    parameterMatrix.controlSources[reverbLevelSource] = &parameterGroup[reverbLevel]->modulationValue;
    parameterMatrix.controlSources[reverbDecaySource] = &parameterGroup[reverbDecay]->modulationValue;
    parameterMatrix.controlSources[bodyLevelSource] = &parameterGroup[bodyLevel]->modulationValue;
    parameterGroup[pan]->modulationValue.perSample = true;

    if (attachment.setModulationRange (noiseEnvelope.releaseModulation, "snareNoiseDecay"))
        parameterMatrix.audioDestinations[noiseRelease] = &noiseEnvelope.releaseModulation;
    VoiceParameterAttachment::setUnitModulationRange (noiseEnvelope.amountModulation);
    parameterMatrix.audioDestinations[noiseAmount] = &noiseEnvelope.amountModulation;
    if (attachment.setModulationRange (reverbEnvelope.releaseModulation, "snareReverbDecay"))
        parameterMatrix.audioDestinations[reverbRelease] = &reverbEnvelope.releaseModulation;
    VoiceParameterAttachment::setUnitModulationRange (reverbEnvelope.amountModulation);
    parameterMatrix.audioDestinations[reverbAmount] = &reverbEnvelope.amountModulation;
    VoiceParameterAttachment::setUnitModulationRange (bodyEnvelope.amountModulation);
    parameterMatrix.audioDestinations[bodyAmount] = &bodyEnvelope.amountModulation;

    enable (parameterMatrix.controlToAudio[noiseAmount][noiseLevelSource]);
    enable (parameterMatrix.controlToAudio[noiseRelease][noiseDecaySource]);
    enable (parameterMatrix.controlToAudio[reverbAmount][reverbLevelSource]);
    enable (parameterMatrix.controlToAudio[reverbRelease][reverbDecaySource]);
    enable (parameterMatrix.controlToAudio[bodyAmount][bodyLevelSource]);

    routingMatrix.audioSources[noiseOutput] = &noiseEnvelope.output;
    routingMatrix.audioSources[reverbOutput] = &reverbEnvelope.output;
    routingMatrix.audioSources[bodyOutput] = &bodyEnvelope.output;
    routingMatrix.controlSources[pitchWheelSource] = &pitchWheel;
    routingMatrix.controlSources[frequencySource] = &parameterGroup[frequency]->modulationValue;
    routingMatrix.controlSources[resonanceSource] = &parameterGroup[resonance]->modulationValue;
    routingMatrix.controlSources[panSource] = &parameterGroup[pan]->modulationValue;

    VoiceParameterAttachment::setUnitModulationRange (noiseAmplifier.gainModulation);
    routingMatrix.audioDestinations[noiseGain] = &noiseAmplifier.gainModulation;
    VoiceParameterAttachment::setUnitModulationRange (reverbAmplifier.gainModulation);
    routingMatrix.audioDestinations[reverbGain] = &reverbAmplifier.gainModulation;
    VoiceParameterAttachment::setUnitModulationRange (bodyAmplifier.gainModulation);
    routingMatrix.audioDestinations[bodyGain] = &bodyAmplifier.gainModulation;
    // The half mapping of the body's frequency does not change the range's ratio.
    if (attachment.setModulationRange (bodyOscillator.pitchModulation, "snareFrequency", true))
        routingMatrix.audioDestinations[bodyPitch] = &bodyOscillator.pitchModulation;
    if (attachment.setModulationRange (reverbBandPass.cutoffModulation, "snareFrequency"))
        routingMatrix.audioDestinations[bandPassCutoff] = &reverbBandPass.cutoffModulation;
    if (attachment.setModulationRange (reverbBandPass.resonanceModulation, "snareResonance"))
        routingMatrix.audioDestinations[bandPassResonance] = &reverbBandPass.resonanceModulation;
    if (attachment.setModulationRange (outputAmplifier.panModulation, "snarePan"))
        routingMatrix.audioDestinations[outputPan] = &outputAmplifier.panModulation;

    enable (routingMatrix.audioToAudio[noiseGain][noiseOutput]);
    enable (routingMatrix.audioToAudio[reverbGain][reverbOutput]);
    enable (routingMatrix.audioToAudio[bodyGain][bodyOutput]);
    enable (routingMatrix.controlToAudio[bandPassCutoff][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[bandPassCutoff][frequencySource]);
    enable (routingMatrix.controlToAudio[bodyPitch][frequencySource]);
    enable (routingMatrix.controlToAudio[bandPassResonance][resonanceSource]);
    enable (routingMatrix.controlToAudio[outputPan][panSource]);
}

bool SnareVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<SnareSound*> (sound) != nullptr;
}

void SnareVoice::startNote (int, float velocity, juce::SynthesiserSound*, int)
{
    if (bodyEnvelope.isIdle())
        bodyOscillator.core.resetPhase();

    const auto level = velocityScale (velocity);
    reverbEnvelope.noteOn (level);
    noiseEnvelope.noteOn (level);
    bodyEnvelope.noteOn (level);

    publishTriggerLevel (velocity);
}

void SnareVoice::stopNote (float, bool allowTailOff)
{
    reverbEnvelope.noteOff();
    noiseEnvelope.noteOff();
    bodyEnvelope.noteOff();
    finishStopNote (allowTailOff);
}

void SnareVoice::prepare (int blockSize)
{
    const auto rate = getSampleRate();
    const juce::dsp::ProcessSpec mono { rate, (juce::uint32) blockSize, 1 };
    const juce::dsp::ProcessSpec stereo { rate, (juce::uint32) blockSize, 2 };

    prepareWorkBuffer (blockSize);
    prepareMatrix (parameterMatrix, blockSize);
    prepareMatrix (routingMatrix, blockSize);
    reverbEnvelope.prepare (mono);
    noiseEnvelope.prepare (mono);
    bodyEnvelope.prepare (mono);
    reverbNoise.parameters.prepareSmoothing (rate);
    noiseSource.parameters.prepareSmoothing (rate);
    reverbHighPass.prepare (mono);
    reverbBandPass.prepare (mono);
    noiseLowPass.prepare (mono);
    bodyOscillator.prepare (mono);
    reverbAmplifier.prepare (mono);
    bodyAmplifier.prepare (mono);
    noiseAmplifier.prepare (mono);
    outputAmplifier.prepare (stereo);
}

void SnareVoice::renderModulation (int numSamples) noexcept
{
    const auto length = workChannel (0, 0, numSamples);

    parameterMatrix.processAudioDestinations ((size_t) numSamples);
    orbo::EnvelopeGenerator::processTogether ({ &reverbEnvelope, &noiseEnvelope, &bodyEnvelope }, length);
    routingMatrix.processAudioDestinations ((size_t) numSamples);
}

void SnareVoice::renderSound (int startSample, int numSamples) noexcept
{
    using Replacing = juce::dsp::ProcessContextReplacing<float>;

    auto noiseBlock = workChannel (noiseLayer, startSample, numSamples);
    noiseSource.process (Replacing (noiseBlock));
    noiseLowPass.updateParameters();
    noiseLowPass.process (noiseBlock, false);
    noiseAmplifier.process (Replacing (noiseBlock));

    auto reverbBlock = workChannel (reverbLayer, startSample, numSamples);
    reverbNoise.process (Replacing (reverbBlock));
    reverbHighPass.updateParameters();
    reverbHighPass.process (reverbBlock, false);
    reverbAmplifier.process (Replacing (reverbBlock));
    reverbBandPass.updateParameters();
    reverbBandPass.process (reverbBlock, false);
    saturate (reverbBlock);

    auto bodyBlock = workChannel (bodyLayer, startSample, numSamples);
    // While the envelope that gates the body rests, the body is multiplied by 0 and its core is
    // restarted at the next note: only the oscillator's settings, ramps and noise move on.
    if (bodyEnvelope.restedThroughLastBlock() && ! bodyOscillator.preShapeOutput.connected)
        bodyOscillator.advanceSilently ((size_t) numSamples);
    else
        bodyOscillator.process (Replacing (bodyBlock));
    bodyAmplifier.process (Replacing (bodyBlock));

    auto* leftChannel = workBuffer.getWritePointer (left, startSample);
    juce::FloatVectorOperations::add (leftChannel, noiseBlock.getChannelPointer (0), reverbBlock.getChannelPointer (0), numSamples);
    juce::FloatVectorOperations::add (leftChannel, bodyBlock.getChannelPointer (0), numSamples);
    applyOutputStage (outputAmplifier, startSample, numSamples);
}

bool SnareVoice::hasFinishedSounding() const noexcept
{
    return reverbEnvelope.isIdle() && noiseEnvelope.isIdle() && bodyEnvelope.isIdle();
}

} // namespace orbo::vintor
