#pragma once

#include "core/ModulationRecords.h"
#include "core/Parameters.h"
#include "dsp/Amplifier.h"
#include "dsp/ModulationCell.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace orbo
{
class AudioProcessorValueTreeState;

template <typename>
class RealtimeSafeValueBroadcaster;

/** The base of the four drum voices: what they share of JUCE's voice interface and the order of
    one render call.

    Every voice is monophonic (one voice per drum), accepts every MIDI channel so that pitch-wheel
    and controller messages of any channel reach it, and renders in every sub-block whether a note
    plays or not: envelopes finish, modulation keeps being computed, a silent voice adds zeros.

    A render call: clear the work buffer over the block; renderModulation() (parameter matrix,
    modulators, routing matrix); renderSound() (the modules, leaving the stereo result in the last
    two work channels); add that pair to outputs 1-2 and copy it to the voice's direct pair when
    the output has those channels; reportVisualisation(); end the note once nothing holds it.

    Audio thread only, under the synthesiser's lock, except prepare(), which the synthesiser
    calls while nothing renders. */
class SynthesiserVoiceBase : public juce::SynthesiserVoice
{
public:
    /** What a voice is handed by the synthesiser. */
    struct Context
    {
        AudioProcessorValueTreeState& parameterState;
        /** The voice's nine parameters in group order. */
        const vintor::Parameters::VoiceParameters& parameterGroup;
        /** The voice's four lane sources inside the synthesiser. */
        ModulationValue* laneSources;
        /** The voice's trigger-level broadcaster. */
        RealtimeSafeValueBroadcaster<float>& triggerLevel;
        /** The broadcaster of its pitch or cutoff deviation; null for a voice without one. */
        RealtimeSafeValueBroadcaster<float>* deviation;
    };

    /** The voice's fixed facts: its four lane controllers, the first channel of its direct output
        pair and the number of its work channels. */
    struct Layout
    {
        std::array<int, 4> laneControllers;
        int directOutputChannel;
        int numWorkChannels;
    };

    SynthesiserVoiceBase (const Context& context, const Layout& layout);

    /** Sizes the voice for blocks of up to blockSize samples at its current sample rate. */
    virtual void prepare (int blockSize) = 0;

    bool isPlayingChannel (int) const override { return true; }
    void pitchWheelMoved (int newPitchWheelValue) override;
    void controllerMoved (int controllerNumber, int newControllerValue) override;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    void renderNextBlock (juce::AudioBuffer<double>&, int, int) override {}

    /** The pitch wheel, -1 to 1; 0 at the centre (8192). */
    const ModulationValue& getPitchWheel() const noexcept { return pitchWheel; }

    /** The level a voice gives its envelopes at note-on: v x |v| in double precision. */
    static double velocityScale (float velocity) noexcept;

protected:
    /** Parameter matrix, modulators and routing matrix for numSamples samples. */
    virtual void renderModulation (int numSamples) noexcept = 0;
    /** The sound modules over work samples startSample .. startSample + numSamples - 1. */
    virtual void renderSound (int startSample, int numSamples) noexcept = 0;
    /** Reports to the visualisations at the end of every render. */
    virtual void reportVisualisation (int) noexcept {}
    /** True when the parts whose sound holds the note have come to rest. */
    virtual bool hasFinishedSounding() const noexcept = 0;

    /** Sizes the work buffer and lets go of the modulation buffers (step 1 of every voice's
        prepare). */
    void prepareWorkBuffer (int blockSize);

    /** Gives every wired audio-rate source and destination of a matrix a new cleared buffer of
        blockSize samples and connects it, and prepares the ramps of its control-rate ports for
        the voice's rate. */
    template <typename Matrix>
    void prepareMatrix (Matrix& matrix, int blockSize)
    {
        for (auto* source : matrix.audioSources)
            if (source != nullptr)
                connectModulationBuffer (source->block, source->connected, blockSize);

        for (auto* destination : matrix.audioDestinations)
            if (destination != nullptr)
                connectModulationBuffer (destination->block, destination->connected, blockSize);

        matrix.prepare (getSampleRate());
    }

    /** A route of weight `amount` through a matrix cell. */
    static void enable (ModulationCell& cell, float amount = 1.0f) noexcept;

    /** The work channel as a one-channel block over the render range. */
    juce::dsp::AudioBlock<float> workChannel (int channel, int startSample, int numSamples) noexcept;

    /** The last step of every voice's sound: the mono result in the second-to-last work channel
        is copied into the last one, and the pair runs through the output amplifier (volume and
        pan). */
    void applyOutputStage (Amplifier& outputAmplifier, int startSample, int numSamples) noexcept;

    /** Runs every sample of a block through the fast tanh saturator. */
    static void saturate (juce::dsp::AudioBlock<float> block) noexcept;

    /** Stores the trigger level for the editor (the plain velocity at note-on, 0 at note-off). */
    void publishTriggerLevel (float level) noexcept;

    /** Stores the pitch or cutoff deviation in Hz for the editor: f x 2^(c / 1200) - f for a
        modulation of c cents, exactly 0 when c is 0. */
    void publishDeviation (double frequency, double cents) noexcept;

    /** The end of stopNote() shared by every voice: trigger level 0, and without tail-off the
        note is cleared at once. */
    void finishStopNote (bool allowTailOff) noexcept;

    AudioProcessorValueTreeState& parameterState;
    const vintor::Parameters::VoiceParameters& parameterGroup;
    ModulationValue* laneSources;
    RealtimeSafeValueBroadcaster<float>* visualisation;
    RealtimeSafeValueBroadcaster<float>* deviationVisualisation;
    ModulationValue pitchWheel;
    juce::AudioBuffer<float> workBuffer;

private:
    void connectModulationBuffer (juce::dsp::AudioBlock<float>& block, bool& connected, int blockSize);

    const Layout layout;
    // Held by pointer: a block refers to its buffer's channel-pointer array, which must not move.
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> modulationBuffers;

    JUCE_DECLARE_NON_COPYABLE (SynthesiserVoiceBase)
};

} // namespace orbo
