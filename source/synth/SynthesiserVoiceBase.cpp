#include "synth/SynthesiserVoiceBase.h"

#include "core/AudioParameterFloat.h"
#include "core/RealtimeSafeValueBroadcaster.h"
#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/gain/DecibelsToGain.h"
#include "dsp/gain/Waveshapers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orbo
{
ORBO_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
SynthesiserVoiceBase::MixContent SynthesiserVoiceBase::classifyMono (const float* samples, int n) noexcept
{
    // The largest magnitude's bits: 0 for zeros of either sign, the infinity's or more for a
    // value that is not finite.
    constexpr std::uint32_t magnitudeBits = 0x7fffffffu, infinityBits = 0x7f800000u;
    std::uint32_t largest = 0;

    for (int i = 0; i < n; ++i)
    {
        std::uint32_t word;
        std::memcpy (&word, samples + i, sizeof (word));
        largest = std::max (largest, word & magnitudeBits);
    }

    if (largest == 0)
        return MixContent::silence;

    return largest < infinityBits ? MixContent::sound : MixContent::notFinite;
}

SynthesiserVoiceBase::SynthesiserVoiceBase (const Context& context, const Layout& layoutToUse)
    : parameterState (context.parameterState),
      laneSources (context.laneSources),
      visualisation (&context.triggerLevel),
      deviationVisualisation (context.deviation),
      deferredNoise (context.deferredNoise),
      layout (layoutToUse)
{
}

void SynthesiserVoiceBase::prepare (int blockSize)
{
    const auto rate = getSampleRate();
    const juce::dsp::ProcessSpec mono { rate, (juce::uint32) blockSize, 1 };

    if (workBuffer.getNumSamples() != blockSize || workBuffer.getNumChannels() != layout.numWorkChannels)
        workBuffer.setSize (layout.numWorkChannels, blockSize, false, true, true);

    workBuffer.clear();
    preparedBlockSize = blockSize;
    numModulationBuffersInUse = 0;

    for (size_t e = 0; e < numEnvelopes; ++e)
        envelopes[e]->prepare (mono);

    prepareModules (blockSize, mono);
    outputAmplifier.prepare ({ rate, (juce::uint32) blockSize, 2 });

    // A preparation comes while nothing plays: what the settings became since (a program, a
    // state, the host's values) is where the first block starts, so that a note on its first
    // sample sounds as it would later. Later changes ramp.
    for (size_t e = 0; e < numEnvelopes; ++e)
        envelopes[e]->parameters.startAtSettings();
    startModulesAtSettings();
    outputAmplifier.parameters.startAtSettings();
}

void SynthesiserVoiceBase::startNote (int, float velocity, juce::SynthesiserSound*, int) noexcept
{
    startSound (velocity);

    const auto level = velocityScale (velocity);
    for (size_t e = 0; e < numEnvelopes; ++e)
        envelopes[e]->noteOn (envelopeRoles[e] == EnvelopeRole::fixedDepthModulation ? 1.0 : level);

    publishTriggerLevel (velocity);
}

void SynthesiserVoiceBase::stopNote (float, bool allowTailOff) noexcept
{
    for (size_t e = 0; e < numEnvelopes; ++e)
        envelopes[e]->noteOff();

    publishTriggerLevel (0.0f);

    if (! allowTailOff)
        clearCurrentNote();
}

double SynthesiserVoiceBase::velocityScale (float velocity) noexcept
{
    const auto v = (double) velocity;
    return v * std::abs (v);
}

void SynthesiserVoiceBase::pitchWheelMoved (int newPitchWheelValue) noexcept
{
    // Bipolar, exactly 0 at the centre: 0 gives -1, 16383 gives 0.99987793.
    pitchWheel.value = newPitchWheelValue == 8192 ? 0.0f
                                                  : (float) (newPitchWheelValue + newPitchWheelValue) * (1.0f / 16384.0f) - 1.0f;
}

void SynthesiserVoiceBase::controllerMoved (int controllerNumber, int newControllerValue) noexcept
{
    for (size_t lane = 0; lane < layout.laneControllers.size(); ++lane)
    {
        if (layout.laneControllers[lane] == controllerNumber)
        {
            // Bipolar, exactly 0 at 63 (the lane's rest value): 0 gives -1, 127 gives 1.
            laneSources[lane].value = newControllerValue == 63 ? 0.0f
                                                                : (float) (newControllerValue + newControllerValue) / 127.0f - 1.0f;
            return;
        }
    }
}

void SynthesiserVoiceBase::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) noexcept
{
    addedSound = false;
    if (numSamples <= 0)
        return;

    if (! writesWorkChannelsBeforeReading)
        for (int channel = 0; channel < workBuffer.getNumChannels(); ++channel)
            workBuffer.clear (channel, startSample, numSamples);

    mixIsSilent = mixIsKnownSilent = false;
    renderVoice (startSample, numSamples);

    const auto outputChannels = outputBuffer.getNumChannels();
    const auto hasDirectPair = outputChannels > layout.directOutputChannel + 1;

    const auto* mix = mixChannel (startSample);
    const auto content = mixIsSilent || mixIsKnownSilent ? MixContent::silence : classifyMono (mix, numSamples);

    // What is not finite is not heard: the voice adds a +0 mix.
    if (content == MixContent::notFinite)
        mixIsSilent = true;

    if (content != MixContent::sound)
    {
        // Silence: volume and pan gains are never negative, so the output stage would leave each
        // zero as it is, sign included; the ramps still step as if they had been applied. Adding
        // zeros leaves the main pair's values as they are.
        outputAmplifier.advance ((size_t) numSamples, 2);

        if (outputChannels > 1)
        {
            outputBuffer.getWritePointer (0, startSample); // flags the output as not clear
            outputBuffer.getWritePointer (1, startSample);
        }

        // A +0 mix into a pair that holds +0 already leaves it as it is.
        if (hasDirectPair && ! (mixIsSilent && outputHoldsZeros))
        {
            for (const auto channel : { layout.directOutputChannel, layout.directOutputChannel + 1 })
            {
                auto* direct = outputBuffer.getWritePointer (channel, startSample);
                if (mixIsSilent)
                    juce::FloatVectorOperations::clear (direct, numSamples);
                else
                    juce::FloatVectorOperations::copy (direct, mix, numSamples);
            }
        }
    }
    else if (outputChannels > 1)
    {
        // Volume and pan from the mono mix straight into outputs 1-2 and the direct pair. Writing
        // through getWritePointer flags the output as not clear.
        addedSound = true;
        const auto at = [&] (int channel) { return outputBuffer.getWritePointer (channel, startSample); };
        const Amplifier::StereoDestination destination { { at (0), at (1) },
                                                         { hasDirectPair ? at (layout.directOutputChannel) : nullptr,
                                                           hasDirectPair ? at (layout.directOutputChannel + 1) : nullptr } };
        outputAmplifier.processMonoToStereo (mix, destination, (size_t) numSamples);
    }
    else
    {
        outputAmplifier.advance ((size_t) numSamples, 2); // no pair to add into
    }

    if (content == MixContent::notFinite)
    {
        restart();
        return;
    }

    reportVisualisation (numSamples);

    if (isVoiceActive() && ! isKeyDown() && ! isSustainPedalDown() && ! isSostenutoPedalDown() && hasFinishedSounding())
        clearCurrentNote();
}

void SynthesiserVoiceBase::restart() noexcept
{
    // At the sizes it has, preparing allocates nothing.
    clearCurrentNote();
    prepare (preparedBlockSize);
}

void SynthesiserVoiceBase::addEnvelope (EnvelopeGenerator& envelope, EnvelopeRole role)
{
    jassert (numEnvelopes < maximumEnvelopes);
    envelopes[numEnvelopes] = &envelope;
    envelopeRoles[numEnvelopes] = role;
    ++numEnvelopes;
}

bool SynthesiserVoiceBase::hasFinishedSounding() const noexcept
{
    for (size_t e = 0; e < numEnvelopes; ++e)
        if (envelopeRoles[e] == EnvelopeRole::gate && ! envelopes[e]->isIdle())
            return false;

    return noteHoldingClick == nullptr || ! noteHoldingClick->isActive();
}

void SynthesiserVoiceBase::processEnvelopes (int numSamples) noexcept
{
    EnvelopeGenerator::processTogether (envelopes.data(), numEnvelopes, workChannel (0, 0, numSamples));
}

void SynthesiserVoiceBase::setOneShot (EnvelopeGenerator& envelope, float attackSeconds, int curve) noexcept
{
    auto& p = envelope.parameters;
    p.attack.value = attackSeconds;
    p.mode.value = 0;
    p.noteOffMode.value = 1;
    p.curve.value = curve;
}

void SynthesiserVoiceBase::setClick (ImpulseOscillator& impulse) noexcept
{
    impulse.frequency.value = 380.0f;
    impulse.startPhase.value = 0.5f;
    impulse.length.value = 0.5f;
    impulse.width.value = 0.9f;
}

void SynthesiserVoiceBase::bindOutputStage (const vintor::VoiceParameter& volume, const vintor::VoiceParameter& pan)
{
    vintor::VoiceParameterAttachment::bind (outputAmplifier.parameters.gain, volume, orbo::dsp::decibelsToGain);
    vintor::VoiceParameterAttachment::bind (outputAmplifier.parameters.pan, pan);
    vintor::VoiceParameterAttachment::setModulationRange (outputAmplifier.panModulation, pan.plain);
    pan.modulation().perSample = true;
}

void SynthesiserVoiceBase::connectModulationBuffer (juce::dsp::AudioBlock<float>& block, bool& connected, int blockSize)
{
    // A voice prepared again for the size it has keeps its buffers: the audio thread prepares the
    // voices when it takes over a new oversampler, and must not allocate there.
    const auto length = std::max (blockSize, 1);
    if (numModulationBuffersInUse == modulationBuffers.size())
        modulationBuffers.push_back (std::make_unique<juce::AudioBuffer<float>> (1, length));

    auto& buffer = modulationBuffers[numModulationBuffersInUse++];
    if (buffer->getNumSamples() != length)
        buffer->setSize (1, length, false, false, true);

    buffer->clear();
    block = juce::dsp::AudioBlock<float> (*buffer);
    connected = true;
}

void SynthesiserVoiceBase::enable (ModulationCell& cell, float amount) noexcept
{
    cell.amount = amount;
    cell.enabled = true;
}

juce::dsp::AudioBlock<float> SynthesiserVoiceBase::workChannel (int channel, int startSample, int numSamples) noexcept
{
    return juce::dsp::AudioBlock<float> (workBuffer)
        .getSingleChannelBlock ((size_t) channel)
        .getSubBlock ((size_t) startSample, (size_t) numSamples);
}

float* SynthesiserVoiceBase::mixChannel (int startSample) noexcept
{
    return workBuffer.getWritePointer (layout.numWorkChannels - 2, startSample);
}

// Also built for AVX2: the same float operations, eight samples to a register.
ORBO_ALSO_BUILT_FOR (ORBO_AVX2)
void SynthesiserVoiceBase::saturate (juce::dsp::AudioBlock<float> block) noexcept
{
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
    {
        auto* samples = block.getChannelPointer (channel);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            samples[i] = orbo::dsp::waveshapers::fastTanh (samples[i]);
    }
}

void SynthesiserVoiceBase::publishTriggerLevel (float level) noexcept
{
    visualisation->store (level);
}

void SynthesiserVoiceBase::publishDeviation (double frequency, double cents) noexcept
{
    if (deviationVisualisation == nullptr)
        return;

    const auto deviation = juce::approximatelyEqual (cents, 0.0) ? 0.0 : frequency * std::exp2 (cents / 1200.0) - frequency;
    deviationVisualisation->store ((float) deviation);
}

void SynthesiserVoiceBase::reportVisualisation (int numSamples) noexcept
{
    if (reportedFrequency == nullptr)
        return;

    const auto& pitch = *reportedPitch;
    const auto cents = pitch.connected ? (double) pitch[(size_t) numSamples - 1] * (double) pitch.width() : 0.0;
    publishDeviation ((double) reportedFrequency->target, cents);
}

} // namespace orbo
