#pragma once

#include "core/InternalProcessor.h"
#include "core/Signal.h"
#include "dsp/Amplifier.h"
#include "dsp/HalfBandDownsampler.h"
#include "synth/VintorSynthesiser.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>

namespace orbo
{
class AudioProcessorValueTreeState;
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
    processBlock() in every block after the sequencer has added its notes. A change of the
    oversampling setting is taken by the next block, which rebuilds the oversampler on the audio
    thread (the one allocation there) and comes out silent. */
class SynthProcessor : public InternalProcessor
{
public:
    SynthProcessor (juce::AudioProcessor& pluginProcessor,
                    orbo::AudioProcessorValueTreeState& parameterState,
                    Parameters& parameters,
                    SynthVisualisations& visualisations,
                    AdHocMidiMessageQueue& midiQueue,
                    Settings& settings);
    ~SynthProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    bool hasEditor() const override { return true; }

    /** The oversampling setting as the audio thread may use it: n in 0..2 for a factor of 2^n.
        The stored value comes unchecked from states, presets and the default settings file. */
    int getOversamplingExponent() const noexcept;

private:
    struct RenderSpec
    {
        double sampleRate = 0.0;
        int blockSize = 0;
    };

    RenderSpec rebuildOversampling();
    void prepareRendering();
    void processPiece (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) noexcept;
    juce::dsp::AudioBlock<float> upsample (juce::dsp::AudioBlock<float> channels) noexcept;
    void renderSynthesiser (juce::dsp::AudioBlock<float> block, juce::MidiBuffer& midiMessages) noexcept;

    juce::AudioProcessor& processor;
    orbo::AudioProcessorValueTreeState& parameterState;
    Parameters& parameters;
    Settings& settings;
    AdHocMidiMessageQueue& midiQueue;

    VintorSynthesiser synthesiser;
    orbo::Amplifier masterAmplifier;
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampling;
    juce::MidiBuffer oversampledMidi;

    // The upsampler's filters are linear: while they have only ever been fed silence their state is
    // zero, and silence in gives silence out. Such a block is not filtered; the oversampled buffer
    // (known from an earlier upsampling) is cleared instead, which is what the filters would write.
    juce::dsp::AudioBlock<float> upsampledBuffer;
    bool upsamplerAtRest = true;

    // The oversampler's way down, computed as it computes it but several channels at once.
    orbo::dsp::HalfBandDownsampler downsampler;

    // A host block longer than prepared is rendered in pieces of at most the prepared size; these
    // carry the MIDI of one piece and collect what leaves the plug-in.
    juce::MidiBuffer pieceMidi;
    juce::MidiBuffer outgoingMidi;

    std::atomic<bool> reconfigurationPending { false };
    double currentSampleRate = 0.0;
    int currentBlockSize = 0;

    orbo::Connection oversamplingConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthProcessor)
};

} // namespace orbo::vintor
