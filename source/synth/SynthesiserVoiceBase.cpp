#include "synth/SynthesiserVoiceBase.h"

#include "core/RealtimeSafeValueBroadcaster.h"
#include "dsp/Waveshapers.h"

#include <cmath>

namespace orbo
{
SynthesiserVoiceBase::SynthesiserVoiceBase (const Context& context, const Layout& layoutToUse)
    : parameterState (context.parameterState),
      parameterGroup (context.parameterGroup),
      laneSources (context.laneSources),
      visualisation (&context.triggerLevel),
      deviationVisualisation (context.deviation),
      layout (layoutToUse)
{
}

double SynthesiserVoiceBase::velocityScale (float velocity) noexcept
{
    const auto v = (double) velocity;
    return v * std::abs (v);
}

void SynthesiserVoiceBase::pitchWheelMoved (int newPitchWheelValue)
{
    // Bipolar, exactly 0 at the centre: 0 gives -1, 16383 gives 0.99987793.
    pitchWheel.value = newPitchWheelValue == 8192 ? 0.0f
                                                  : (float) (newPitchWheelValue + newPitchWheelValue) * (1.0f / 16384.0f) - 1.0f;
}

void SynthesiserVoiceBase::controllerMoved (int controllerNumber, int newControllerValue)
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

void SynthesiserVoiceBase::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (numSamples <= 0)
        return;

    for (int channel = 0; channel < workBuffer.getNumChannels(); ++channel)
        workBuffer.clear (channel, startSample, numSamples);

    renderModulation (numSamples);
    renderSound (startSample, numSamples);

    const auto left = workBuffer.getReadPointer (layout.numWorkChannels - 2, startSample);
    const auto right = workBuffer.getReadPointer (layout.numWorkChannels - 1, startSample);
    const auto outputChannels = outputBuffer.getNumChannels();

    // Writing through getWritePointer flags the output as not clear.
    if (outputChannels > 1)
    {
        juce::FloatVectorOperations::add (outputBuffer.getWritePointer (0, startSample), left, numSamples);
        juce::FloatVectorOperations::add (outputBuffer.getWritePointer (1, startSample), right, numSamples);
    }

    if (outputChannels > layout.directOutputChannel + 1)
    {
        juce::FloatVectorOperations::copy (outputBuffer.getWritePointer (layout.directOutputChannel, startSample), left, numSamples);
        juce::FloatVectorOperations::copy (outputBuffer.getWritePointer (layout.directOutputChannel + 1, startSample), right, numSamples);
    }

    reportVisualisation (numSamples);

    if (isVoiceActive() && ! isKeyDown() && ! isSustainPedalDown() && ! isSostenutoPedalDown() && hasFinishedSounding())
        clearCurrentNote();
}

void SynthesiserVoiceBase::prepareWorkBuffer (int blockSize)
{
    if (workBuffer.getNumSamples() != blockSize || workBuffer.getNumChannels() != layout.numWorkChannels)
        workBuffer.setSize (layout.numWorkChannels, blockSize, false, true, false);

    workBuffer.clear();
    modulationBuffers.clear();
}

void SynthesiserVoiceBase::connectModulationBuffer (juce::dsp::AudioBlock<float>& block, bool& connected, int blockSize)
{
    auto& buffer = modulationBuffers.emplace_back (std::make_unique<juce::AudioBuffer<float>> (1, std::max (blockSize, 1)));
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

void SynthesiserVoiceBase::applyOutputStage (Amplifier& outputAmplifier, int startSample, int numSamples) noexcept
{
    const auto left = layout.numWorkChannels - 2;
    juce::FloatVectorOperations::copy (workBuffer.getWritePointer (left + 1, startSample), workBuffer.getReadPointer (left, startSample), numSamples);

    auto stereo = juce::dsp::AudioBlock<float> (workBuffer)
                      .getSubsetChannelBlock ((size_t) left, 2)
                      .getSubBlock ((size_t) startSample, (size_t) numSamples);
    outputAmplifier.process (juce::dsp::ProcessContextReplacing<float> (stereo));
}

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

void SynthesiserVoiceBase::finishStopNote (bool allowTailOff) noexcept
{
    publishTriggerLevel (0.0f);

    if (! allowTailOff)
        clearCurrentNote();
}

} // namespace orbo
