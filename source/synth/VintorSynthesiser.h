#pragma once

#include "core/ModulationRecords.h"
#include "core/Parameters.h"
#include "dsp/noise/DeferredNoiseSteps.h"
#include "synth/LaneModulation.h"
#include "synth/RenderMidi.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace orbo
{
class ParameterSource;
class SynthesiserVoiceBase;
}

namespace orbo::vintor
{
struct SynthVisualisations;

/** The plug-in's synthesiser: one voice and one sound per drum, so each drum is monophonic and a
    new note restarts its voice. Notes reach a drum by pitch class on any channel (0 Kick, 2 Drum,
    4 Snare, 5 Cymbal) through JUCE's note handling.

    Before the voices render each sub-block, the synthesiser-level modulation matrix sums the
    sixteen controller lanes (four per voice), each weighted by its intensity, into the
    modulation of the parameter its destination choice selects; the voices then read those sums.
    Rendering in double precision produces silence. */
class VintorSynthesiser : public juce::Synthesiser
{
public:
    static constexpr int numVoices = 4;
    static constexpr int lanesPerVoice = 4;
    static constexpr int numLanes = numVoices * lanesPerVoice;

    VintorSynthesiser (orbo::ParameterSource& parameterState,
                       Parameters& parameters,
                       SynthVisualisations& visualisations);
    ~VintorSynthesiser() override;

    /** Prepares the modulation ramps for the current sample rate and every voice for blocks of up
        to blockSize samples, publishes the lane sums and starts every voice at its settings as
        they are (no ramp from what they were before); call after setCurrentPlaybackSampleRate(),
        never while rendering. */
    void prepare (int blockSize);

    /** Renders the first `numSamples` of `output` while playing `midi`, split at its events as
        renderNextBlock() splits a block at a MidiBuffer's, into an output whose channels all hold
        +0 when `outputHoldsZeros` says so (silent voices then leave their direct pairs alone).
        Returns true when a voice added sound into outputs 1-2; false when they hold what they
        held. */
    bool renderBlock (juce::AudioBuffer<float>& output, RenderMidi midi, int numSamples, bool outputHoldsZeros) noexcept;

    /** The value of every controller lane, index 4 x voice + lane (voices Kick, Drum, Snare,
        Cymbal). */
    const std::array<ModulationValue, numLanes>& getLaneSources() const noexcept { return laneSources; }

protected:
    /** The one voice of the sound's drum: free, or busy when stealing is allowed (a new note on
        the same drum restarts its voice). JUCE's general search for a voice to steal builds a
        list on the heap, which the audio thread must not. */
    juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound* soundToPlay, int midiChannel, int midiNoteNumber,
                                           bool stealIfNoneAvailable) const noexcept override;

    void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) noexcept override;
    void renderVoices (juce::AudioBuffer<double>&, int, int) noexcept override {}

private:
    /** JUCE's Synthesiser::processNextBlock over events read in place: a sub-block ends at an
        event at least `minimumSubBlockSize` samples after the last split; an event closer to it,
        or at the very start, takes effect at the split. */
    void playAndRender (juce::AudioBuffer<float>& output, RenderMidi& midi, int numSamples) noexcept;
    void handle (const RenderMidi::Event& event) noexcept;

    /** JUCE's default, which nothing here changes (its own copy is private). */
    static constexpr int minimumSubBlockSize = 32;

    void publishModulation() noexcept;
    /** Sums the lanes into the parameters' modulation and publishes it, unless nothing it depends
        on changed since the last time. */
    void applyLanes (int numSamples) noexcept;

    orbo::ParameterSource& parameterState;
    Parameters& parameters;

    /** The voices as JUCE's list holds them, Kick, Drum, Snare, Cymbal. */
    std::array<SynthesiserVoiceBase*, numVoices> drumVoices {};
    bool addedToMainPair = false;
    std::array<Parameters::VoiceParameters, numVoices> voiceParameters {};
    std::array<ModulationValue, numLanes> laneSources;
    LaneModulationMatrix modulationMatrix;
    /** Noise steps that one voice leaves for another's loop in a sub-block; none are left after it. */
    DeferredNoiseSteps deferredNoise;
    /** The lanes as the matrix last summed them. */
    LaneSnapshot appliedLanes;
    bool hasAppliedLanes = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VintorSynthesiser)
};

} // namespace orbo::vintor
