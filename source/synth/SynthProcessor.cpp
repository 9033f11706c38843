#include "synth/SynthProcessor.h"

#include "core/AdHocMidiMessageQueue.h"
#include "core/MidiBufferEdits.h"
#include "core/ParameterSource.h"
#include "core/ProductInfo.h"
#include "dsp/gain/DecibelsToGain.h"
#include "state/Settings.h"

#include <algorithm>
#include <array>

namespace orbo::vintor
{
namespace
{
    // The plug-in has at most five stereo outputs; JUCE wraps this many channel pointers without
    // allocating.
    constexpr int maximumRenderChannels = 16;

    constexpr int maximumOversamplingExponent = 2;
}

SynthProcessor::SynthProcessor (juce::AudioProcessor& pluginProcessor,
                                orbo::ParameterSource& parameterStateToUse,
                                Parameters& parametersToUse,
                                SynthVisualisations& visualisations,
                                AdHocMidiMessageQueue& midiQueueToUse,
                                Settings& settingsToUse)
    : processor (pluginProcessor),
      parameterState (parameterStateToUse),
      settings (settingsToUse),
      midiQueue (midiQueueToUse),
      synthesiser (parameterStateToUse, parametersToUse, visualisations)
{
    masterAmplifier.parameters.sampleRate = 44100.0;
    masterAmplifier.parameters.smoothingSeconds = 0.003;
    masterAmplifier.parameters.gain.source = parameterState.getRawParameterValue ("masterVolume");
    masterAmplifier.parameters.gain.setMapping (orbo::dsp::decibelsToGain);

    oversamplingConnection = settings.oversamplingFactorChanged.connect ([this] (int)
    {
        rebuildOversampling();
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
    const std::lock_guard<std::mutex> guard (buildLock);
    currentSampleRate = sampleRate;
    currentBlockSize = maximumExpectedSamplesPerBlock;

    auto oversampler = buildOversampler();

    // The audio thread does not run during a preparation: the synthesiser is prepared here, and
    // the first block plays.
    prepareRendering (*oversampler);
    preparedSerialNumber = oversampler->getSerialNumber();

    const auto latency = oversampler->getLatencySamples();
    oversamplers.publish (std::move (oversampler));
    reportLatency (latency);
}

std::unique_ptr<SynthOversampler> SynthProcessor::buildOversampler() const
{
    const auto channels = (size_t) std::clamp (processor.getTotalNumOutputChannels(), 1, maximumRenderChannels);
    return std::make_unique<SynthOversampler> (getOversamplingExponent(), channels, currentSampleRate, currentBlockSize);
}

void SynthProcessor::rebuildOversampling()
{
    const std::lock_guard<std::mutex> guard (buildLock);

    // Before the first preparation there is nothing to build for: prepareToPlay builds then.
    if (currentBlockSize <= 0)
        return;

    auto oversampler = buildOversampler();
    const auto latency = oversampler->getLatencySamples();
    oversamplers.publish (std::move (oversampler));
    reportLatency (latency);
}

void SynthProcessor::reportLatency (int latency)
{
    setLatencySamples (latency);

    // The plug-in processor is what the host sees; it notifies the host only when the value changes.
    if (processor.getLatencySamples() != latency)
        processor.setLatencySamples (latency);
}

void SynthProcessor::prepareRendering (const SynthOversampler& oversampler)
{
    const auto rate = oversampler.getRenderSampleRate();

    // Sized for the largest oversampled block whatever the factor, so that a switch of the factor
    // (taken on the audio thread) changes rates but no buffer size.
    const auto largestBlock = oversampler.getHostBlockSize() << maximumOversamplingExponent;

    synthesiser.setCurrentPlaybackSampleRate (rate);
    synthesiser.prepare (largestBlock);
    masterAmplifier.prepare ({ rate, (juce::uint32) std::max (largestBlock, 0), 2 });

    // Nothing played since the last block: the master volume starts where it is set now.
    masterAmplifier.parameters.startAtSettings();
}

void SynthProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    // A block without samples, or with fewer channels than the outputs the processor was built
    // for, is left alone: it renders nothing, consumes no MIDI and keeps a new oversampler waiting.
    if (buffer.getNumSamples() == 0)
        return;

    // A host's wrapper may pass on any offset its host sent (JUCE's VST3 wrapper copies them
    // unchecked): each is limited to the block before anything counts with it.
    limitMidiToBlock (midiMessages, buffer.getNumSamples());

    if (buffer.getNumChannels() < processor.getTotalNumOutputChannels())
    {
        buffer.clear();
        return;
    }

    const decltype (oversamplers)::ScopedAccess access (oversamplers);
    auto* oversampler = access.object;

    // Not prepared yet: nothing is sized to render into.
    if (oversampler == nullptr)
    {
        buffer.clear();
        return;
    }

    if (oversampler->getSerialNumber() != preparedSerialNumber)
    {
        // A new setting: the synthesiser moves to the new rate, and this block is given up as
        // silence; its MIDI (and the pad queue) waits for nothing: its notes are not played.
        prepareRendering (*oversampler);
        preparedSerialNumber = oversampler->getSerialNumber();
        buffer.clear();
        return;
    }

    const auto numSamples = buffer.getNumSamples();
    const auto maximumPiece = oversampler->getHostBlockSize();
    const auto factor = oversampler->getFactor();

    takePadPresses (factor, std::min (numSamples, maximumPiece), midiMessages);

    if (numSamples <= maximumPiece)
    {
        processPiece (*oversampler, buffer, RenderMidi (midiMessages.cbegin(), midiMessages.cend(), 0, factor,
                                                        padPresses.begin(), padPresses.end()));
        return;
    }

    // Longer than prepared: render in pieces of the prepared size over the same memory, each with
    // its own share of the block's MIDI, read where it is.
    auto next = midiMessages.cbegin();

    for (int start = 0; start < numSamples; start += maximumPiece)
    {
        const auto length = std::min (maximumPiece, numSamples - start);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        const auto first = next;
        while (next != midiMessages.cend() && (*next).samplePosition < start + length)
            ++next;

        if (start == 0)
            processPiece (*oversampler, piece, RenderMidi (first, next, start, factor, padPresses.begin(), padPresses.end()));
        else
            processPiece (*oversampler, piece, RenderMidi (first, next, start, factor));
    }
}

void SynthProcessor::takePadPresses (int factor, int firstRenderLength, juce::MidiBuffer& midiMessages) noexcept
{
    padPresses.clear();

    const auto lastPosition = firstRenderLength * factor - 1;
    juce::MidiMessage message;
    for (int position = 1; padPresses.hasRoomFor (1) && midiQueue.pop (message); ++position)
        padPresses.add (message, std::min (position, lastPosition));

    if (factor == 1)
    {
        padPresses.mergeInto (midiMessages);
        padPresses.clear();
    }
}

void SynthProcessor::processPiece (SynthOversampler& oversampler, juce::AudioBuffer<float>& buffer, const RenderMidi& midi) noexcept
{
    // Asked first: a block over the buffer's write pointers flags it as not clear.
    const auto bufferHoldsZeros = buffer.hasBeenCleared();
    juce::dsp::AudioBlock<float> block (buffer);

    if (oversampler.getFactor() == 1)
    {
        renderSynthesiser (block, midi, bufferHoldsZeros);
        return;
    }

    // Channels beyond the oversampler's (a layout the processor was not prepared for) stay as
    // they are rather than being written past the oversampler's buffers.
    auto channels = block.getSubsetChannelBlock (0, std::min (block.getNumChannels(), oversampler.getNumChannels()));

    const auto image = oversampler.upsample (channels, bufferHoldsZeros);
    renderSynthesiser (image.block, midi, image.holdsZeros);
    oversampler.downsample (image.block, channels);
}

void SynthProcessor::renderSynthesiser (juce::dsp::AudioBlock<float> block, const RenderMidi& midi, bool blockHoldsZeros) noexcept
{
    const auto numChannels = std::min ((int) block.getNumChannels(), maximumRenderChannels);
    const auto numSamples = (int) block.getNumSamples();

    std::array<float*, maximumRenderChannels> channels {};
    for (int channel = 0; channel < numChannels; ++channel)
        channels[(size_t) channel] = block.getChannelPointer ((size_t) channel);

    juce::AudioBuffer<float> output (channels.data(), numChannels, numSamples);
    const auto addedToMainPair = synthesiser.renderBlock (output, midi, numSamples, blockHoldsZeros);

    auto mainPair = block.getSubsetChannelBlock (0, std::min ((size_t) 2, block.getNumChannels()));
    if (blockHoldsZeros && ! addedToMainPair)
        masterAmplifier.advance (mainPair.getNumSamples(), mainPair.getNumChannels()); // +0 times gains of 0 or more stays +0
    else
        masterAmplifier.process (juce::dsp::ProcessContextReplacing<float> (mainPair));
}

} // namespace orbo::vintor
