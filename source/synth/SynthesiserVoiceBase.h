#pragma once

#include "dsp/simd/AlsoBuiltFor.h"
#include "core/ModulationRecords.h"
#include "dsp/gain/Amplifier.h"
#include "dsp/noise/DeferredNoiseSteps.h"
#include "dsp/envelopes/EnvelopeGenerator.h"
#include "dsp/oscillators/ImpulseOscillator.h"
#include "dsp/modulation/ModulationCell.h"
#include "synth/VoiceParameterAttachment.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace orbo
{
class ParameterSource;

template <typename>
class RealtimeSafeValueBroadcaster;

/** The base of the four drum voices: what they share of JUCE's voice interface and the order of
    one render call.

    Every voice is monophonic (one voice per drum), accepts every MIDI channel so that pitch-wheel
    and controller messages of any channel reach it, and renders in every sub-block whether a note
    plays or not: envelopes finish, modulation keeps being computed, a silent voice adds zeros.

    A render call: clear the work buffer over the block (unless the voice writes every work
    channel before it reads it); renderVoice() (parameter matrix,
    envelopes, modulators, routing matrix, then the modules, leaving the mono result in the
    second-to-last work channel; the last one is left free); the output stage (volume and pan)
    from that mono result, its stereo pair added to outputs 1-2 and copied to the voice's direct
    pair when the output has those channels, in one pass (a mono result that is silent throughout only steps the output stage's
    ramps and is itself the direct pair); reportVisualisation(); end the note once nothing holds it.
    A mono result that holds a value that is not finite (which no parameter lets in, but which
    would otherwise stay in the voice's filters and reach every output) is not heard: the voice
    adds silence, ends its note and is prepared again, whole for the next note.

    A note-on restarts what the voice restarts (startSound()), opens its envelopes and reports the
    trigger level; a note-off closes them.

    Audio thread only, under the synthesiser's lock, except prepare(), which the synthesiser
    calls while nothing renders. */
class SynthesiserVoiceBase : public juce::SynthesiserVoice
{
public:
    /** What a voice is handed by the synthesiser. */
    struct Context
    {
        ParameterSource& parameterState;
        /** The voice's four lane sources inside the synthesiser. */
        ModulationValue* laneSources;
        /** The voice's trigger-level broadcaster. */
        RealtimeSafeValueBroadcaster<float>& triggerLevel;
        /** The broadcaster of its pitch or cutoff deviation; null for a voice without one. */
        RealtimeSafeValueBroadcaster<float>* deviation;
        /** Where the voices of one synthesiser leave noise steps for each other's loops (see
            DeferredNoiseSteps); null for a voice that takes all its own. */
        DeferredNoiseSteps* deferredNoise = nullptr;
    };

    /** The voice's fixed facts: its four lane controllers, the first channel of its direct output
        pair, the number of its work channels and the test for its own sound (isSound<...>). */
    struct Layout
    {
        std::array<int, 4> laneControllers;
        int directOutputChannel;
        int numWorkChannels;
        bool (*isOwnSound) (juce::SynthesiserSound*);
    };

    /** True for a sound of that type. */
    template <typename Sound>
    static bool isSound (juce::SynthesiserSound* sound) { return dynamic_cast<Sound*> (sound) != nullptr; }

    SynthesiserVoiceBase (const Context& context, const Layout& layout);

    /** Sizes the voice for blocks of up to blockSize samples at its current sample rate: the work
        buffer, the envelopes, prepareModules(), the output stage; then starts every smoothed
        setting and modulation at its value as it is now (the next block takes it without a ramp). */
    void prepare (int blockSize);

    bool canPlaySound (juce::SynthesiserSound* sound) noexcept final { return layout.isOwnSound (sound); }
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition) noexcept final;
    void stopNote (float velocity, bool allowTailOff) noexcept final;
    bool isPlayingChannel (int) const noexcept override { return true; }
    void pitchWheelMoved (int newPitchWheelValue) noexcept override;
    void controllerMoved (int controllerNumber, int newControllerValue) noexcept override;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) noexcept override;
    void renderNextBlock (juce::AudioBuffer<double>&, int, int) noexcept override {}

    /** Tells the next render calls whether every output channel holds +0 over their range (an
        output cleared before the synthesiser renders): a silent voice then leaves its direct
        pair as it is rather than writing zeros into it. */
    void setOutputHoldsZeros (bool holdsZeros) noexcept { outputHoldsZeros = holdsZeros; }

    /** True when the last render call added the voice's sound into outputs 1-2; false when it
        left them as they were. */
    bool addedToMainPair() const noexcept { return addedSound; }

    /** The pitch wheel, -1 to 1; 0 at the centre (8192). */
    const ModulationValue& getPitchWheel() const noexcept { return pitchWheel; }

    /** The level a voice gives its envelopes at note-on: v x |v| in double precision. */
    static double velocityScale (float velocity) noexcept;

protected:
    /** Everything of prepare() that is the voice's own: matrices and sound modules. */
    virtual void prepareModules (int blockSize, const juce::dsp::ProcessSpec& mono) = 0;
    /** The end of prepare(): every sound module of the voice takes its settings at the next block
        without a ramp (startAtSettings() of each, or of its parameters). The matrices, envelopes
        and output stage are the base's. */
    virtual void startModulesAtSettings() noexcept = 0;
    /** What a note-on restarts before the envelopes open: oscillator phases, the click. */
    virtual void startSound (float) noexcept {}
    /** The voice's own part of a render: parameter matrix, envelopes (processEnvelopes()),
        modulators and routing matrix for numSamples samples, then the sound modules over work
        samples startSample .. startSample + numSamples - 1, the mono result left in
        mixChannel() (or, known to be +0 throughout, reported through mixIsSilent). */
    virtual void renderVoice (int startSample, int numSamples) noexcept = 0;
    /** Reports to the visualisations at the end of every render; by default the pitch deviation
        set with reportPitchOf(), if any. */
    virtual void reportVisualisation (int numSamples) noexcept;

    /** What an envelope does for the voice: a gate follows the velocity and holds the note until
        it rests; a modulation follows the velocity only; a fixed-depth modulation opens at 1. */
    enum class EnvelopeRole { gate, modulation, fixedDepthModulation };

    /** Adds an envelope that note-on opens, note-off closes and processEnvelopes() runs. */
    void addEnvelope (EnvelopeGenerator& envelope, EnvelopeRole role);

    /** The note also lasts while this click plays. */
    void holdNoteWhilePlaying (const ImpulseOscillator& click) noexcept { noteHoldingClick = &click; }

    /** Reports the deviation of this frequency setting (its target) by this pitch modulation. */
    void reportPitchOf (const SmoothedParameter& frequency, const ModulationInput& pitchModulation) noexcept
    {
        reportedFrequency = &frequency;
        reportedPitch = &pitchModulation;
    }

    /** All envelopes of the voice over numSamples samples, stepped together. */
    void processEnvelopes (int numSamples) noexcept;

    /** An envelope that fires once per note: attack, no hold or decay, mode 0, the release
        finishing the note-off, the given curve. */
    static void setOneShot (EnvelopeGenerator& envelope, float attackSeconds, int curve) noexcept;

    /** The click of Kick and Drum: one half cycle of a 380 Hz band-limited impulse from phase 0.5,
        width 0.9. */
    static void setClick (ImpulseOscillator& impulse) noexcept;

    /** The oscillator's frequency limits: the parameter's range. */
    template <typename Oscillator>
    static void setFrequencyLimits (Oscillator& oscillator, const vintor::VoiceParameter& frequency) noexcept
    {
        oscillator.minimumFrequency = frequency.plain.minimum;
        oscillator.maximumFrequency = frequency.plain.maximum;
    }

    /** Binds the output stage's gain to the volume (in dB) and its pan to the pan, with the pan's
        modulation spanning the pan range and ramped per sample. */
    void bindOutputStage (const vintor::VoiceParameter& volume, const vintor::VoiceParameter& pan);

    /** A body oscillator gated by an envelope: while the envelope rested through the block the
        body is multiplied by 0 and its core restarts at the next note, so only its settings, ramps
        and noise move on, and the block is cleared. */
    template <typename Oscillator>
    static void renderGated (Oscillator& oscillator, const EnvelopeGenerator& gate, juce::dsp::AudioBlock<float> block) noexcept
    {
        if (gate.restedThroughLastBlock() && ! oscillator.preShapeOutput.connected)
        {
            oscillator.advanceSilently (block.getNumSamples());
            block.clear();
        }
        else
        {
            oscillator.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }

    /** Gives every wired audio-rate source and destination of a matrix a new cleared buffer of
        blockSize samples and connects it, prepares the ramps of its control-rate ports for the
        voice's rate and starts them at their values. */
    template <typename Matrix>
    void prepareMatrix (Matrix& matrix, int blockSize)
    {
        for (auto* source : matrix.audioSources)
        {
            if (source != nullptr)
            {
                connectModulationBuffer (source->block, source->connected, blockSize);
                source->held.forget(); // cleared, perhaps in the same memory
            }
        }

        for (auto* destination : matrix.audioDestinations)
        {
            if (destination != nullptr)
            {
                connectModulationBuffer (destination->block, destination->connected, blockSize);
                destination->held.forget(); // cleared, perhaps in the same memory
            }
        }

        matrix.prepare (getSampleRate());
        matrix.startAtValues();
    }

    /** A route of weight `amount` through a matrix cell. */
    static void enable (ModulationCell& cell, float amount = 1.0f) noexcept;

    /** The work channel as a one-channel block over the render range. */
    juce::dsp::AudioBlock<float> workChannel (int channel, int startSample, int numSamples) noexcept;

    /** The work channel that receives the voice's mono result over the render range. */
    float* mixChannel (int startSample) noexcept;

    /** Runs every sample of a block through the fast tanh saturator. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX2)
    static void saturate (juce::dsp::AudioBlock<float> block) noexcept;

    /** Stores the trigger level for the editor (the plain velocity at note-on, 0 at note-off). */
    void publishTriggerLevel (float level) noexcept;

    /** Stores the pitch or cutoff deviation in Hz for the editor: f x 2^(c / 1200) - f for a
        modulation of c cents, exactly 0 when c is 0. */
    void publishDeviation (double frequency, double cents) noexcept;

    ParameterSource& parameterState;
    ModulationValue* laneSources;
    RealtimeSafeValueBroadcaster<float>* visualisation;
    RealtimeSafeValueBroadcaster<float>* deviationVisualisation;
    DeferredNoiseSteps* const deferredNoise;
    ModulationValue pitchWheel;
    juce::AudioBuffer<float> workBuffer;
    /** Volume and pan of the voice's stereo result. */
    Amplifier outputAmplifier;
    /** Set by a voice whose renderVoice() writes every work channel it reads before reading it
        (clearing what its modules leave unwritten): the work buffer is then not cleared first. */
    bool writesWorkChannelsBeforeReading = false;
    /** Set by renderVoice() when it knows that its mono result is +0 throughout, instead of
        writing it into mixChannel(): the render call then neither looks at that channel nor reads
        it. Cleared before each renderVoice(). */
    bool mixIsSilent = false;
    /** Set by renderVoice() when it has looked at the mix it left in mixChannel() and found
        zeros only (of either sign): the render call then does not look again. Cleared before
        each renderVoice(). */
    bool mixIsKnownSilent = false;

private:
    /** True when the gate envelopes rest and no click holds the note. */
    bool hasFinishedSounding() const noexcept;
    /** What a mono result holds: zeros only (of either sign), sound, or a value that is not finite. */
    enum class MixContent { silence, sound, notFinite };

    /** The content of n samples, in wider vectors where the processor has them: every voice
        looks at its whole mono result in every render call. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
    static MixContent classifyMono (const float* samples, int n) noexcept;
    /** Ends the note and prepares the voice again for the sizes it has, which leaves no value of
        an earlier render in its state. */
    void restart() noexcept;
    void connectModulationBuffer (juce::dsp::AudioBlock<float>& block, bool& connected, int blockSize);

    const Layout layout;
    int preparedBlockSize = 0;
    bool outputHoldsZeros = false;
    bool addedSound = false;
    static constexpr size_t maximumEnvelopes = 4;
    std::array<EnvelopeGenerator*, maximumEnvelopes> envelopes {};
    std::array<EnvelopeRole, maximumEnvelopes> envelopeRoles {};
    size_t numEnvelopes = 0;
    const ImpulseOscillator* noteHoldingClick = nullptr;
    const SmoothedParameter* reportedFrequency = nullptr;
    const ModulationInput* reportedPitch = nullptr;
    // Held by pointer: a block refers to its buffer's channel-pointer array, which must not move.
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> modulationBuffers;
    size_t numModulationBuffersInUse = 0;

    JUCE_DECLARE_NON_COPYABLE (SynthesiserVoiceBase)
};

} // namespace orbo
