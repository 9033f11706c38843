#pragma once

#include "core/InternalProcessor.h"
#include "core/MidiEventList.h"
#include "core/Signal.h"
#include "dsp/gain/Amplifier.h"
#include "core/RealtimeObjectExchange.h"
#include "synth/RenderMidi.h"
#include "synth/SynthOversampler.h"
#include "synth/VintorSynthesiser.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <memory>
#include <mutex>

namespace orbo
{
class ParameterSource;
}

namespace orbo::vintor
{
class Parameters;
struct SynthVisualisations;
class AdHocMidiMessageQueue;
class Settings;

/** Turns each block of MIDI into the drum sound: owns the synthesiser with the four voices, runs it
    at the host rate or oversampled two or four times, plays the pad presses queued by the editor,
    applies the master volume to outputs 1-2 and reports the oversampler's latency.

    A second processor that no host sees: the plug-in processor prepares it and calls
    processBlock() in every block after the sequencer has added its notes.

    The oversampler for a setting is built off the audio thread: by prepareToPlay, and on the
    thread that changes the setting (the editor, a restored state), which also reports the new
    latency to the host. The audio thread receives it finished through a lock-free exchange; the
    first block that finds a new one re-prepares the synthesiser for its rate and comes out
    silent. */
class SynthProcessor : public InternalProcessor
{
public:
    SynthProcessor (juce::AudioProcessor& pluginProcessor,
                    orbo::ParameterSource& parameterState,
                    Parameters& parameters,
                    SynthVisualisations& visualisations,
                    AdHocMidiMessageQueue& midiQueue,
                    Settings& settings);
    ~SynthProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    using InternalProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) noexcept override;
    bool hasEditor() const override { return true; }

    /** The oversampling setting as the synthesis uses it: n in 0..2 for a factor of 2^n.
        The stored value comes unchecked from states, presets and the default settings file. */
    int getOversamplingExponent() const noexcept;

private:
    /** Builds the oversampler for the current setting and the prepared rate and block size, hands
        it to the audio thread and reports its latency. Never on the audio thread. */
    void rebuildOversampling();
    std::unique_ptr<SynthOversampler> buildOversampler() const;
    void reportLatency (int latency);

    /** Prepares the synthesiser and the master stage for the oversampler's rate, with buffers for
        the host block size at the largest factor. */
    void prepareRendering (const SynthOversampler& oversampler);

    /** Takes the pad presses that wait, one after another from the second sample of the render
        (as many as `padPresses` holds; the rest wait for the next block). Without oversampling
        they join the block's MIDI, and so leave the plug-in with it. */
    void takePadPresses (int factor, int firstRenderLength, juce::MidiBuffer& midiMessages) noexcept;

    void processPiece (SynthOversampler& oversampler, juce::AudioBuffer<float>& buffer, const RenderMidi& midi) noexcept;
    /** Renders the synthesiser into the block and applies the master volume to its main pair;
        `blockHoldsZeros` when every channel of the block holds +0 (a cleared host buffer or image). */
    void renderSynthesiser (juce::dsp::AudioBlock<float> block, const RenderMidi& midi, bool blockHoldsZeros) noexcept;

    juce::AudioProcessor& processor;
    orbo::ParameterSource& parameterState;
    Settings& settings;
    AdHocMidiMessageQueue& midiQueue;

    VintorSynthesiser synthesiser;
    orbo::Amplifier masterAmplifier;

    static constexpr std::size_t maximumPadPressesPerBlock = 128;
    MidiEventList padPresses { maximumPadPressesPerBlock, 0 };

    // The host's rate and block size from the last prepareToPlay, and the builds from them; the
    // lock serialises builds (prepareToPlay against a setting change) and is never taken by the
    // audio thread.
    std::mutex buildLock;
    double currentSampleRate = 0.0;
    int currentBlockSize = 0;

    orbo::RealtimeObjectExchange<SynthOversampler> oversamplers;
    std::uint64_t preparedSerialNumber = 0; // the oversampler the synthesiser is prepared for

    orbo::Connection oversamplingConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthProcessor)
};

} // namespace orbo::vintor
