#include "synth/CymbalVoice.h"

#include "core/AudioParameterFloat.h"
#include "dsp/DecibelsToGain.h"
#include "synth/CymbalSound.h"
#include "synth/VoiceParameterAttachment.h"

namespace orbo::vintor
{
namespace
{
    // Positions in the Cymbal's parameter group.
    enum Parameter { decay, pitch, mix, strikeLevel, filterCutoff, resonance, bend, pan, volume };

    enum ParameterSource { decaySource, bendSource, strikeSource };
    enum ParameterDestination { decayRelease, bendRelease, bendAmount, strikeAmount };

    enum RoutingAudioSource { decayOutput, bendOutput, strikeOutput };
    enum RoutingControlSource { pitchWheelSource, pitchSource, mixSource, cutoffSource, resonanceSource, panSource };
    enum RoutingAudioDestination { filterGain, strikeGain, cutoff, filterResonance, blendPosition, tone1Pitch, tone2Pitch, strikePitch, outputPan };
}

CymbalVoice::CymbalVoice (const Context& context)
    : SynthesiserVoiceBase (context, { { 108, 109, 118, 119 }, 8, numWorkChannels })
{
    for (auto* envelope : { &decayEnvelope, &bendEnvelope, &strikeEnvelope })
    {
        envelope->parameters.attack.value = 0.0004f;
        envelope->parameters.mode.value = 0;
        envelope->parameters.noteOffMode.value = 1;
        envelope->parameters.curve.value = 1;
    }

    decayEnvelope.parameters.curve.value = 0;
    strikeEnvelope.parameters.release.value = 0.04f;

    const auto toneLevel = orbo::dsp::decibelsToGain (-18.0f);
    tone1.parameters.level.value = toneLevel;
    tone2.parameters.level.value = toneLevel;
    strikeOscillator.parameters.level.value = orbo::dsp::decibelsToGain (-9.0f);

    noise.parameters.type.value = 0;
    noise.parameters.level.value = orbo::dsp::decibelsToGain (-9.0f);

    strikeAmplifier.parameters.gain.value = 0.0f;
    filterAmplifier.parameters.gain.value = 0.0f;

    filter.parameters.kind.value = orbo::VAFilter::stateVariable;
    filter.parameters.output.value = orbo::dsp::FilterOutput::bandPass2;

    attachProcessorParameters();
}

CymbalVoice::~CymbalVoice() = default;

void CymbalVoice::attachProcessorParameters()
{
    const VoiceParameterAttachment attachment (parameterState);

    if (const auto limits = attachment.getPlainLimits ("cymbalPitch"))
    {
        tone1.minimumFrequency = limits->minimum;
        tone1.maximumFrequency = limits->maximum;

        const auto scaledStart = limits->minimum * pitchRatio;
        const auto scaledEnd = limits->maximum * pitchRatio;
        tone2.minimumFrequency = std::min (scaledStart, scaledEnd);
        tone2.maximumFrequency = std::max (scaledStart, scaledEnd);
    }

    if (const auto limits = attachment.getPlainLimits ("cymbalFilterCutoff"))
    {
        filter.cutoffLimits.minimum = limits->minimum;
        filter.cutoffLimits.maximum = limits->maximum;
    }

    attachment.bind (decayEnvelope.parameters.release, "cymbalDecay");
    attachment.bind (bendEnvelope.parameters.release, "cymbalDecay", [] (float const& seconds) { return seconds * 0.5f; });
    attachment.bind (bendEnvelope.parameters.amount, "cymbalBend");
    attachment.bind (strikeEnvelope.parameters.amount, "cymbalStrike");
    attachment.bind (tone1.parameters.frequency, "cymbalPitch");
    attachment.bind (tone2.parameters.frequency, "cymbalPitch", [this] (float const& hz) { return hz * pitchRatio; });
    attachment.bind (strikeOscillator.parameters.frequency, "cymbalPitch");
    attachment.bind (crossFader.parameters.position, "cymbalMix");
    attachment.bind (filter.parameters.cutoff, "cymbalFilterCutoff");
    attachment.bind (filter.parameters.resonance, "cymbalResonance");
    attachment.bind (outputAmplifier.parameters.gain, "cymbalVolume", orbo::dsp::decibelsToGain);
    attachment.bind (outputAmplifier.parameters.pan, "cymbalPan");

    parameterMatrix.controlSources[decaySource] = &parameterGroup[decay]->modulationValue;
    parameterMatrix.controlSources[bendSource] = &parameterGroup[bend]->modulationValue;
    parameterMatrix.controlSources[strikeSource] = &parameterGroup[strikeLevel]->modulationValue;
    parameterGroup[pan]->modulationValue.perSample = true;

    if (attachment.setModulationRange (decayEnvelope.releaseModulation, "cymbalDecay"))
        parameterMatrix.audioDestinations[decayRelease] = &decayEnvelope.releaseModulation;
    if (attachment.setModulationRange (bendEnvelope.releaseModulation, "cymbalDecay"))
        parameterMatrix.audioDestinations[bendRelease] = &bendEnvelope.releaseModulation;
    if (attachment.setModulationRange (bendEnvelope.amountModulation, "cymbalBend"))
        parameterMatrix.audioDestinations[bendAmount] = &bendEnvelope.amountModulation;
    VoiceParameterAttachment::setUnitModulationRange (strikeEnvelope.amountModulation);
    parameterMatrix.audioDestinations[strikeAmount] = &strikeEnvelope.amountModulation;

    enable (parameterMatrix.controlToAudio[decayRelease][decaySource]);
    enable (parameterMatrix.controlToAudio[bendRelease][decaySource]);
    enable (parameterMatrix.controlToAudio[bendAmount][bendSource]);
    enable (parameterMatrix.controlToAudio[strikeAmount][strikeSource]);

    routingMatrix.audioSources[decayOutput] = &decayEnvelope.output;
    routingMatrix.audioSources[bendOutput] = &bendEnvelope.signedOutput;
    routingMatrix.audioSources[strikeOutput] = &strikeEnvelope.output;
    routingMatrix.controlSources[pitchWheelSource] = &pitchWheel;
    routingMatrix.controlSources[pitchSource] = &parameterGroup[pitch]->modulationValue;
    routingMatrix.controlSources[mixSource] = &parameterGroup[mix]->modulationValue;
    routingMatrix.controlSources[cutoffSource] = &parameterGroup[filterCutoff]->modulationValue;
    routingMatrix.controlSources[resonanceSource] = &parameterGroup[resonance]->modulationValue;
    routingMatrix.controlSources[panSource] = &parameterGroup[pan]->modulationValue;

    VoiceParameterAttachment::setUnitModulationRange (filterAmplifier.gainModulation);
    routingMatrix.audioDestinations[filterGain] = &filterAmplifier.gainModulation;
    VoiceParameterAttachment::setUnitModulationRange (strikeAmplifier.gainModulation);
    routingMatrix.audioDestinations[strikeGain] = &strikeAmplifier.gainModulation;
    if (attachment.setModulationRange (filter.cutoffModulation, "cymbalFilterCutoff"))
        routingMatrix.audioDestinations[cutoff] = &filter.cutoffModulation;
    if (attachment.setModulationRange (filter.resonanceModulation, "cymbalResonance"))
        routingMatrix.audioDestinations[filterResonance] = &filter.resonanceModulation;
    if (attachment.setModulationRange (crossFader.positionModulation, "cymbalMix"))
        routingMatrix.audioDestinations[blendPosition] = &crossFader.positionModulation;
    if (attachment.setModulationRange (tone1.pitchModulation, "cymbalPitch", true))
        routingMatrix.audioDestinations[tone1Pitch] = &tone1.pitchModulation;
    if (attachment.setModulationRange (tone2.pitchModulation, "cymbalPitch", true))
        routingMatrix.audioDestinations[tone2Pitch] = &tone2.pitchModulation;
    if (attachment.setModulationRange (strikeOscillator.pitchModulation, "cymbalPitch", true))
        routingMatrix.audioDestinations[strikePitch] = &strikeOscillator.pitchModulation;
    if (attachment.setModulationRange (outputAmplifier.panModulation, "cymbalPan"))
        routingMatrix.audioDestinations[outputPan] = &outputAmplifier.panModulation;

    enable (routingMatrix.audioToAudio[filterGain][decayOutput]);
    enable (routingMatrix.audioToAudio[tone2Pitch][decayOutput], 0.01f);
    enable (routingMatrix.audioToAudio[strikeGain][strikeOutput]);
    enable (routingMatrix.audioToAudio[strikePitch][strikeOutput], -0.5f);
    enable (routingMatrix.audioToAudio[cutoff][bendOutput]);
    enable (routingMatrix.controlToAudio[cutoff][cutoffSource]);
    enable (routingMatrix.controlToAudio[filterResonance][resonanceSource]);
    enable (routingMatrix.controlToAudio[blendPosition][mixSource]);
    enable (routingMatrix.controlToAudio[tone1Pitch][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[tone2Pitch][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[tone1Pitch][pitchSource]);
    enable (routingMatrix.controlToAudio[tone2Pitch][pitchSource]);
    enable (routingMatrix.controlToAudio[outputPan][panSource]);
}

bool CymbalVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<CymbalSound*> (sound) != nullptr;
}

void CymbalVoice::startNote (int, float velocity, juce::SynthesiserSound*, int)
{
    const auto level = velocityScale (velocity);
    decayEnvelope.noteOn (level);
    bendEnvelope.noteOn (level);
    strikeEnvelope.noteOn (level);

    publishTriggerLevel (velocity);
}

void CymbalVoice::stopNote (float, bool allowTailOff)
{
    decayEnvelope.noteOff();
    bendEnvelope.noteOff();
    strikeEnvelope.noteOff();
    finishStopNote (allowTailOff);
}

void CymbalVoice::prepare (int blockSize)
{
    const auto rate = getSampleRate();
    const juce::dsp::ProcessSpec mono { rate, (juce::uint32) blockSize, 1 };
    const juce::dsp::ProcessSpec stereo { rate, (juce::uint32) blockSize, 2 };

    prepareWorkBuffer (blockSize);
    prepareMatrix (parameterMatrix, blockSize);
    prepareMatrix (routingMatrix, blockSize);
    decayEnvelope.prepare (mono);
    bendEnvelope.prepare (mono);
    strikeEnvelope.prepare (mono);
    tone1.prepare (mono);
    tone2.prepare (mono);
    strikeOscillator.prepare (mono);
    noise.parameters.prepareSmoothing (rate);
    crossFader.parameters.prepareSmoothing (rate);
    filter.prepare (mono);
    strikeAmplifier.prepare (mono);
    filterAmplifier.prepare (mono);
    outputAmplifier.prepare (stereo);
}

void CymbalVoice::renderModulation (int numSamples) noexcept
{
    const auto length = workChannel (0, 0, numSamples);

    parameterMatrix.processAudioDestinations ((size_t) numSamples);
    orbo::EnvelopeGenerator::processTogether ({ &decayEnvelope, &bendEnvelope, &strikeEnvelope }, length);
    routingMatrix.processAudioDestinations ((size_t) numSamples);
}

void CymbalVoice::renderSound (int startSample, int numSamples) noexcept
{
    using Replacing = juce::dsp::ProcessContextReplacing<float>;

    auto noiseBlock = workChannel (noiseChannel, startSample, numSamples);
    noise.process (Replacing (noiseBlock));

    auto tone1Block = workChannel (toneChannel1, startSample, numSamples);
    tone1.process (Replacing (tone1Block));
    auto tone2Block = workChannel (toneChannel2, startSample, numSamples);
    tone2.process (Replacing (tone2Block));

    auto* tone = workBuffer.getWritePointer (toneSum, startSample);
    juce::FloatVectorOperations::add (tone, tone1Block.getChannelPointer (0), tone2Block.getChannelPointer (0), numSamples);

    // Blend = cos ((p + 1) pi / 4) x noise + sin ((p + 1) pi / 4) x tone.
    auto* blended = workBuffer.getWritePointer (blend, startSample);
    crossFader.process ({ noiseBlock.getChannelPointer (0), tone, blended }, 0, numSamples);

    auto strikeBlock = workChannel (strike, startSample, numSamples);
    // While the strike envelope rests the strike is multiplied by 0: its oscillator only moves its
    // phase (which runs on across notes) and ramps on.
    if (strikeEnvelope.restedThroughLastBlock() && ! strikeOscillator.preShapeOutput.connected)
        strikeOscillator.skipWaveform ((size_t) numSamples);
    else
        strikeOscillator.process (Replacing (strikeBlock));
    strikeAmplifier.process (Replacing (strikeBlock));

    auto leftBlock = workChannel (left, startSample, numSamples);
    juce::FloatVectorOperations::add (leftBlock.getChannelPointer (0), blended, strikeBlock.getChannelPointer (0), numSamples);
    filter.updateParameters();
    filter.process (leftBlock, false);
    filterAmplifier.process (Replacing (leftBlock));
    saturate (leftBlock);

    applyOutputStage (outputAmplifier, startSample, numSamples);
}

void CymbalVoice::reportVisualisation (int numSamples) noexcept
{
    const auto& cutoffInput = filter.cutoffModulation;
    const auto modulation = cutoffInput.connected ? (double) cutoffInput[(size_t) numSamples - 1] : 0.0;
    publishDeviation ((double) filter.getCurrentCutoff(), modulation * (double) filter.getCutoffModulationDepth());
}

bool CymbalVoice::hasFinishedSounding() const noexcept
{
    // The bend envelope does not hold the note.
    return decayEnvelope.isIdle() && strikeEnvelope.isIdle();
}

} // namespace orbo::vintor
