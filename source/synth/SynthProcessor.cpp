#include "synth/SynthProcessor.h"

#include "core/AdHocMidiMessageQueue.h"
#include "core/AudioProcessorValueTreeState.h"
#include "core/ProductInfo.h"
#include "dsp/DecibelsToGain.h"
#include "state/Settings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace orbo::vintor
{
namespace
{
    // Reserved once so that ordinary MIDI traffic never grows a buffer on the audio thread.
    constexpr int midiBufferBytes = 8192;

    // The plug-in has at most five stereo outputs; JUCE wraps this many channel pointers without
    // allocating.
    constexpr int maximumRenderChannels = 16;

    constexpr int maximumOversamplingExponent = 2;

    /** True when every sample of every channel is zero (of either sign). */
    bool isSilent (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        {
            const auto* x = block.getChannelPointer (channel);
            std::uint32_t bits = 0;
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                std::uint32_t word;
                std::memcpy (&word, x + i, sizeof (word));
                bits |= word & 0x7fffffffu;
            }
            if (bits != 0)
                return false;
        }
        return true;
    }
}

SynthProcessor::SynthProcessor (juce::AudioProcessor& pluginProcessor,
                                orbo::AudioProcessorValueTreeState& parameterStateToUse,
                                Parameters& parametersToUse,
                                SynthVisualisations& visualisations,
                                AdHocMidiMessageQueue& midiQueueToUse,
                                Settings& settingsToUse)
    : processor (pluginProcessor),
      parameterState (parameterStateToUse),
      parameters (parametersToUse),
      settings (settingsToUse),
      midiQueue (midiQueueToUse),
      synthesiser (parameterStateToUse, parametersToUse, visualisations)
{
    masterAmplifier.parameters.sampleRate = 44100.0;
    masterAmplifier.parameters.smoothingSeconds = 0.003;
    masterAmplifier.parameters.gain.source = parameterState.getRawParameterValue ("masterVolume");
    masterAmplifier.parameters.gain.mapping = orbo::dsp::decibelsToGain;

    oversamplingConnection = settings.oversamplingFactorChanged.connect ([this] (int)
    {
        reconfigurationPending.store (true);
    });
}

SynthProcessor::~SynthProcessor()
{
    oversamplingConnection.disconnect();
}

const juce::String SynthProcessor::getName() const
{
    return juce::String (getProductName()) + " Synthesiser";
}

int SynthProcessor::getOversamplingExponent() const noexcept
{
    const int stored = settings.oversamplingFactor.get();
    return std::clamp (stored, 0, maximumOversamplingExponent);
}

void SynthProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    currentBlockSize = maximumExpectedSamplesPerBlock;

    oversampledMidi.ensureSize (midiBufferBytes);
    pieceMidi.ensureSize (midiBufferBytes);
    outgoingMidi.ensureSize (midiBufferBytes);

    prepareRendering();

    // A request that arrived before or during this preparation is already served.
    reconfigurationPending.exchange (false);
}

SynthProcessor::RenderSpec SynthProcessor::rebuildOversampling()
{
    const auto exponent = getOversamplingExponent();

    if (exponent == 0)
    {
        setLatencySamples (0);
        oversampling.reset();
        return { currentSampleRate, currentBlockSize };
    }

    const auto channels = (size_t) std::clamp (processor.getTotalNumOutputChannels(), 1, maximumRenderChannels);
    auto newOversampling = std::make_unique<juce::dsp::Oversampling<float>> (channels);
    newOversampling->clearOversamplingStages();
    newOversampling->setUsingIntegerLatency (true);

    // Half-band polyphase IIR stages; the first runs at the highest rate relative to the audio
    // band and gets the narrower transition and the stronger stop band.
    std::vector<orbo::dsp::HalfBandDownsampler::StageDesign> downsamplingStages;
    juce::dsp::Oversampling<float> uncompensated (1);
    uncompensated.clearOversamplingStages();
    uncompensated.setUsingIntegerLatency (false);

    for (int stage = 0; stage < exponent; ++stage)
    {
        const auto widthScale = stage == 0 ? 0.5f : 1.0f;
        newOversampling->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                               0.1f * widthScale, -90.0f + 10.0f * (float) stage,
                                               0.12f * widthScale, -75.0f + 10.0f * (float) stage);
        uncompensated.addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                            0.1f * widthScale, -90.0f + 10.0f * (float) stage,
                                            0.12f * widthScale, -75.0f + 10.0f * (float) stage);
        downsamplingStages.push_back ({ 0.12f * widthScale, -75.0f + 10.0f * (float) stage });
    }

    oversampling = std::move (newOversampling);
    oversampling->initProcessing ((size_t) std::max (currentBlockSize, 1));

    // The fraction of a sample by which the oversampler completes its latency to a whole number,
    // found as the oversampler finds it from the latency of its filters alone (which the same
    // stages report without integer latency).
    const auto filterLatency = uncompensated.getLatencyInSamples();
    auto fractionalDelay = 1.0f - (filterLatency - std::floor (filterLatency));
    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;
    downsampler.prepare (downsamplingStages, channels, (size_t) std::max (currentBlockSize, 1), fractionalDelay);
    upsampledBuffer = {};
    upsamplerAtRest = true;

    setLatencySamples ((int) oversampling->getLatencyInSamples());

    const auto factor = 1 << exponent;
    return { currentSampleRate * factor, currentBlockSize * factor };
}

void SynthProcessor::prepareRendering()
{
    const auto spec = rebuildOversampling();

    synthesiser.setCurrentPlaybackSampleRate (spec.sampleRate);
    synthesiser.prepare (spec.blockSize);
    masterAmplifier.prepare ({ spec.sampleRate, (juce::uint32) std::max (spec.blockSize, 0), 2 });
}

void SynthProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    if (reconfigurationPending.load() && reconfigurationPending.exchange (false))
    {
        // The rebuild allocates here on the audio thread; the block is given up as silence and its
        // MIDI (and the pad queue) waits for nothing: its notes are not played.
        prepareRendering();
        buffer.clear();
        return;
    }

    // Not prepared yet: nothing is sized to render into.
    if (currentBlockSize <= 0)
    {
        buffer.clear();
        return;
    }

    const auto numSamples = buffer.getNumSamples();

    if (numSamples <= currentBlockSize)
    {
        processPiece (buffer, midiMessages);
        return;
    }

    // Longer than prepared: render in pieces of the prepared size over the same memory, each with
    // its own share of the MIDI, and hand back what the pieces leave in their MIDI.
    outgoingMidi.clear();

    for (int start = 0; start < numSamples; start += currentBlockSize)
    {
        const auto length = std::min (currentBlockSize, numSamples - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        pieceMidi.clear();
        pieceMidi.addEvents (midiMessages, start, length, -start);

        processPiece (piece, pieceMidi);

        outgoingMidi.addEvents (oversampling == nullptr ? pieceMidi : midiMessages,
                                oversampling == nullptr ? 0 : start,
                                length,
                                oversampling == nullptr ? start : 0);
    }

    midiMessages.swapWith (outgoingMidi);
}

void SynthProcessor::processPiece (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) noexcept
{
    juce::dsp::AudioBlock<float> block (buffer);

    if (oversampling == nullptr)
    {
        renderSynthesiser (block, midiMessages);
        return;
    }

    const auto factor = (int) oversampling->getOversamplingFactor();

    oversampledMidi.clear();
    for (const auto metadata : midiMessages)
        oversampledMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition * factor);

    // Channels beyond the oversampler's (a layout the processor was not prepared for) stay as
    // they are rather than being written past the oversampler's buffers.
    auto oversampledChannels = block.getSubsetChannelBlock (0, std::min (block.getNumChannels(), oversampling->numChannels));

    auto oversampledBlock = upsample (oversampledChannels);
    renderSynthesiser (oversampledBlock, oversampledMidi);

    if (downsampler.canProcess())
        downsampler.process (oversampledBlock, oversampledChannels);
    else
        oversampling->processSamplesDown (oversampledChannels);
}

juce::dsp::AudioBlock<float> SynthProcessor::upsample (juce::dsp::AudioBlock<float> channels) noexcept
{
    const auto silent = isSilent (channels);
    const auto numOversampled = channels.getNumSamples() * oversampling->getOversamplingFactor();

    if (silent && upsamplerAtRest && upsampledBuffer.getNumSamples() >= numOversampled)
    {
        auto block = upsampledBuffer.getSubBlock (0, numOversampled);
        block.getSubsetChannelBlock (0, channels.getNumChannels()).clear();
        return block;
    }

    auto block = oversampling->processSamplesUp (channels);
    upsamplerAtRest = upsamplerAtRest && silent;

    // The oversampler's own buffer: its memory stays put until the next rebuild.
    if (block.getNumSamples() > upsampledBuffer.getNumSamples())
        upsampledBuffer = block;

    return block;
}

void SynthProcessor::renderSynthesiser (juce::dsp::AudioBlock<float> block, juce::MidiBuffer& midiMessages) noexcept
{
    juce::MidiMessage message;
    for (int position = 1; midiQueue.pop (message); ++position)
        midiMessages.addEvent (message, position);

    const auto numChannels = std::min ((int) block.getNumChannels(), maximumRenderChannels);
    const auto numSamples = (int) block.getNumSamples();

    std::array<float*, maximumRenderChannels> channels {};
    for (int channel = 0; channel < numChannels; ++channel)
        channels[(size_t) channel] = block.getChannelPointer ((size_t) channel);

    juce::AudioBuffer<float> output (channels.data(), numChannels, numSamples);
    synthesiser.renderNextBlock (output, midiMessages, 0, numSamples);

    auto mainPair = block.getSubsetChannelBlock (0, std::min ((size_t) 2, block.getNumChannels()));
    masterAmplifier.process (juce::dsp::ProcessContextReplacing<float> (mainPair));
}

} // namespace orbo::vintor
