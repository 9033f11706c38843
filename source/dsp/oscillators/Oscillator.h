#pragma once

#include "dsp/gain/Amplifier.h"
#include "dsp/parameters/BooleanParameter.h"
#include "dsp/gain/DecibelsToGain.h"
#include "dsp/modulation/ModulationInput.h"
#include "dsp/modulation/ModulationOutput.h"
#include "dsp/noise/NoiseOscillator.h"
#include "dsp/oscillators/OscillatorFrequencies.h"
#include "dsp/parameters/ParameterSmoothing.h"
#include "dsp/parameters/SmoothedParameter.h"
#include "dsp/oscillators/SquareWaveOscillatorCore.h"
#include "dsp/simd/VectorMaths.h"
#include "dsp/gain/Waveshapers.h"

#include <juce_dsp/juce_dsp.h>

#include <cstring>
#include <type_traits>

namespace orbo
{

/** An audio oscillator module around a core: per-sample frequency modulation (Hz) and pitch
    modulation (cents), limited to `minimumFrequency` .. `maximumFrequency`, a smoothed level, a
    quiet noise layer and a shape stage (up to +36 dB into a waveshaper, then gain compensation).
    Square-core instances have neither noise layer nor shape stage.
    `prepare` sizes every buffer; `process` overwrites the block's one channel and allocates
    nothing; a block longer than prepared is worked through in pieces (the modulation inputs must
    be as long as the block). */
template <typename Core>
class Oscillator
{
public:
    /** Square cores are plain tone sources. */
    static constexpr bool hasShapeStage = ! std::is_same_v<Core, dsp::SquareWaveOscillatorCore>;

    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override
        {
            level.resetRamp (rampLengthFor (newSampleRate, seconds));
        }
        void startAtSettings() noexcept override { level.startAtNextSetting(); }

        BooleanParameter trackNote { false };
        SmoothedParameter detune { 0.0f };
        SmoothedParameter frequency { 20.0f };
        SmoothedParameter level { 1.0f };
    };

    Oscillator()
    {
        noise.parameters.type.value = noise.parameters.type.current = NoiseOscillator::gaussianWhiteNoise;
        noise.parameters.level.setInitialValue (std::pow (10.0f, -3.75f)); // -75 dB
        inputAmplifier.maximumGain = std::pow (10.0f, 1.8f);                // +36 dB
    }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        if ((size_t) workBuffer.getNumSamples() != spec.maximumBlockSize)
            workBuffer.setSize (2, (int) spec.maximumBlockSize, false, false, true);

        parameters.prepareSmoothing (spec.sampleRate);
        noise.parameters.prepareSmoothing (spec.sampleRate);
        core.setSampleRate (spec.sampleRate);
        inputAmplifier.prepare (spec);
        outputAmplifier.prepare (spec);
    }

    /** The next block starts every ramped setting where it is set (the level, the core's, the
        noise layer's and the shape stage's gains); the blocks after it ramp. */
    void startAtSettings() noexcept
    {
        parameters.startAtSettings();
        core.startAtSettings();
        noise.parameters.startAtSettings();
        inputAmplifier.parameters.startAtSettings();
        outputAmplifier.parameters.startAtSettings();
    }

    /** 440 x 2^((detune / 100 + note - 64) / 12) Hz when tracking the note, else the frequency
        setting. */
    double getBaseFrequency() const noexcept
    {
        if (parameters.trackNote.current)
            return 440.0 * std::pow (2.0, ((double) parameters.detune.target / 100.0 + note - 64) / 12.0);

        return parameters.frequency.target;
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        updateSettings();
        processWithSettings (context);
    }

    /** Moves the settings, ramps and noise layer on by n samples exactly as process() would,
        writing nothing and leaving the core where it is. Only for a block whose output is
        multiplied by zero, in a voice that restarts the core's phase at its next note; not with
        `preShapeOutput` connected (its copy would be missing). */
    void advanceSilently (size_t n) noexcept
    {
        static_assert (hasShapeStage, "the square-core oscillators keep their phase across notes");
        jassert (! preShapeOutput.connected);

        auto& p = parameters;
        updateSettings();

        const auto pieceLength = (size_t) workBuffer.getNumSamples();
        for (size_t offset = 0; offset < n && pieceLength > 0; offset += pieceLength)
        {
            const auto length = std::min (pieceLength, n - offset);
            p.level.advance (length);
            noise.advance (length);
            setShapeGains();
            advanceAmplifier (inputAmplifier, bypassInput, length);
            advanceAmplifier (outputAmplifier, bypassOutput, length);
        }
    }

    /** Moves the core's phase and every ramp on by n samples exactly as process() would, without
        computing the waveform: for a block whose output is multiplied by zero, of a square-core
        oscillator, whose phase runs on across notes. Not with `preShapeOutput` connected. */
    void skipWaveform (size_t n) noexcept
    {
        static_assert (! hasShapeStage, "the shaped oscillators restart their phase: see advanceSilently");
        jassert (! preShapeOutput.connected);
        updateSettings();
        renderCore (nullptr, n, 0);
        parameters.level.advance (n);
    }

    /** The shape stage's two gains, kept for the shape and modulation they came from: a block
        whose shape and modulation are those bits again gets them without their logarithm and
        powers. */
    struct ShapeGains
    {
        float input = 1.0f, output = 1.0f;

        /** Drive d = (shape + modulation) x 36 dB in, clamp (1 - 2 log2 d, -36, 0) dB out. */
        static ShapeGains compute (float shape, float modulation) noexcept
        {
            const auto drive = std::max (shape + modulation, 0.0f) * 36.0f;
            const auto compensation = drive > 0.0f ? juce::jlimit (-36.0f, 0.0f, 1.0f - 2.0f * std::log2 (drive)) : 0.0f;
            return { dsp::decibelsToGain (drive), dsp::decibelsToGain (compensation) };
        }

        ShapeGains of (float shapeSetting, float modulation) noexcept
        {
            if (! known || std::memcmp (&shapeSetting, &knownShape, sizeof (float)) != 0
                || std::memcmp (&modulation, &knownModulation, sizeof (float)) != 0)
            {
                *this = compute (shapeSetting, modulation);
                knownShape = shapeSetting;
                knownModulation = modulation;
                known = true;
            }
            return *this;
        }

        float knownShape = 0.0f, knownModulation = 0.0f;
        bool known = false;
    };

    Parameters parameters;
    ModulationOutput preShapeOutput;
    ModulationInput frequencyModulation;
    ModulationInput pitchModulation;
    float minimumFrequency = 20.0f;
    float maximumFrequency = 20480.0f;
    int note = 0;
    Core core;
    NoiseOscillator noise;
    SmoothedParameter shape { 0.0f };
    float shapeModulation = 0.0f;
    Amplifier inputAmplifier;
    float (*waveshaper) (float) noexcept = dsp::waveshapers::asymmetricSaturation;
    Amplifier outputAmplifier;
    bool bypassInput = false;
    bool bypassShaper = false;
    bool bypassOutput = false;

private:
    /** process() once the block's settings are read. */
    void processWithSettings (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        auto block = context.getOutputBlock();
        const auto n = block.getNumSamples();

        auto& p = parameters;
        if constexpr (! hasShapeStage)
        {
            if (context.isBypassed)
            {
                p.level.advance (n);
                return;
            }

            // Channel 0 is written whole; any further channel is cleared.
            for (size_t channel = 1; channel < block.getNumChannels(); ++channel)
                juce::FloatVectorOperations::clear (block.getChannelPointer (channel), (int) n);
            renderCore (block.getChannelPointer (0), n, 0);
            p.level.applyGain (block.getSingleChannelBlock (0));
            copyToPreShapeOutput (block.getChannelPointer (0), n, 0);
        }
        else
        {
            const auto pieceLength = (size_t) workBuffer.getNumSamples();
            for (size_t offset = 0; offset < n && pieceLength > 0; offset += pieceLength)
                processPiece (block.getSubBlock (offset, std::min (pieceLength, n - offset)), offset, context.isBypassed);
        }
    }

    /** Core, level, noise layer and shape stage over a piece no longer than the work buffer. */
    void processPiece (juce::dsp::AudioBlock<float> block, size_t offset, bool bypassed) noexcept
    {
        const auto n = block.getNumSamples();
        // Both work channels are written whole: the core into the first, the noise into the second.
        auto work = juce::dsp::AudioBlock<float> (workBuffer).getSubBlock (0, n);

        auto coreBlock = work.getSingleChannelBlock (0);
        auto noiseBlock = work.getSingleChannelBlock (1);
        renderCore (coreBlock.getChannelPointer (0), n, offset);
        parameters.level.applyGain (coreBlock);
        copyToPreShapeOutput (coreBlock.getChannelPointer (0), n, offset);
        noise.process (juce::dsp::ProcessContextReplacing<float> (noiseBlock));

        juce::FloatVectorOperations::add (block.getChannelPointer (0), coreBlock.getChannelPointer (0),
                                          noiseBlock.getChannelPointer (0), (int) n);
        shapeStage (block, bypassed);
    }

    /** f = (base + frequency modulation) x 2^(pitch modulation / 1200), limited, per sample;
        sample i reads modulation sample offset + i. A null destination only steps the core. */
    void renderCore (float* destination, size_t n, size_t offset) noexcept
    {
        // A frequency that holds over the block is set once and the core runs on alone: setting it
        // again would give the core the increment it has (the Kick core's own change of speed
        // included, which keeps to the same quotient).
        if (holdsFrequency (offset, n))
        {
            setHeldFrequency (offset);
            core.render (nullptr, destination, n);
            return;
        }

        // A moving frequency is handed to the core a run at a time.
        for (size_t first = 0; first < n; first += runLength)
        {
            const auto length = std::min (runLength, n - first);
            double frequencies[runLength];
            frequenciesOfRun (offset + first, length, frequencies);
            core.render (frequencies, destination != nullptr ? destination + first : nullptr, length);
        }
    }

    /** Whether samples offset .. offset + n - 1 (at least one) share one frequency. */
    bool holdsFrequency (size_t offset, size_t n) const noexcept
    {
        return n > 0 && (! frequencyModulation.connected || frequencyModulation.isConstant (offset, n))
               && (! pitchModulation.connected || pitchModulation.isConstant (offset, n));
    }

    /** Sets the core's frequency to sample offset's: for a block over which it holds. */
    void setHeldFrequency (size_t offset) noexcept
    {
        double frequency;
        frequenciesOfRun (offset, 1, &frequency);
        core.setFrequency (frequency);
    }

    /** The frequencies of samples offset .. offset + length - 1 (length up to runLength):
        (base + frequency modulation) x 2^(pitch modulation / 1200), limited. The run's powers of 2
        come from the vector exp2 at once, or, for a pitch that holds over the run, one kept while
        the pitch holds on (a lane value, the pitch wheel). */
    void frequenciesOfRun (size_t offset, size_t length, double* frequencies) noexcept
    {
        jassert (length <= runLength);
        dsp::OscillatorFrequencies run;
        run.base = getBaseFrequency();
        run.minimum = (double) minimumFrequency;
        run.maximum = (double) maximumFrequency;
        if (frequencyModulation.connected)
            run.frequency = { frequencyModulation.block.getChannelPointer (0) + offset, frequencyModulation.width() };

        if (pitchModulation.connected)
        {
            const auto* input = pitchModulation.block.getChannelPointer (0) + offset;
            const auto width = pitchModulation.width();
            if (! pitchModulation.isConstant (offset, length))
                run.pitch = { input, width };
            else if (width * input[0] != 0.0f) // no ratio for no offset: the frequency stays as it is
                run.heldRatio = heldPitchRatio.of (width * input[0]);
        }
        run.write (frequencies, length);
    }

    void copyToPreShapeOutput (const float* source, size_t n, size_t offset) noexcept
    {
        const auto available = preShapeOutput.block.getNumSamples();
        if (preShapeOutput.connected && preShapeOutput.block.getNumChannels() > 0 && offset < available)
            juce::FloatVectorOperations::copy (preShapeOutput.block.getChannelPointer (0) + offset, source,
                                               (int) std::min (n, available - offset));
    }

    /** Drive d = (shape + modulation) x 36 dB into the waveshaper, then
        clamp (1 - 2 log2 d, -36, 0) dB of compensation. */
    void shapeStage (juce::dsp::AudioBlock<float> block, bool bypassed) noexcept
    {
        setShapeGains();

        juce::dsp::ProcessContextReplacing<float> input (block);
        input.isBypassed = bypassInput || bypassed;
        inputAmplifier.process (input);

        if (! (bypassShaper || bypassed))
            for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            {
                auto* x = block.getChannelPointer (channel);
                if (waveshaper == dsp::waveshapers::asymmetricSaturation)
                    dsp::waveshapers::applyAsymmetricSaturation (x, block.getNumSamples());
                else
                    for (size_t i = 0; i < block.getNumSamples(); ++i)
                        x[i] = waveshaper (x[i]);
            }

        juce::dsp::ProcessContextReplacing<float> output (block);
        output.isBypassed = bypassOutput || bypassed;
        outputAmplifier.process (output);
    }

    /** Reads the block's settings, the core's included. */
    void updateSettings() noexcept
    {
        parameters.trackNote.update();
        parameters.detune.updateUnclamped();
        parameters.frequency.updateNonNegative();
        parameters.level.updateUnit();
        core.updateParameters();
    }

    /** Reads the shape setting and gives the two amplifiers of the shape stage their gains. */
    void setShapeGains() noexcept
    {
        shape.updateUnit();
        const auto gains = shapeGains.of (shape.target, shapeModulation);
        inputAmplifier.parameters.gain.value = gains.input;
        outputAmplifier.parameters.gain.value = gains.output;
    }

    /** One amplifier of the shape stage over a piece that is not rendered. */
    void advanceAmplifier (Amplifier& amplifier, bool bypassed, size_t length) noexcept
    {
        if (! bypassed)
        {
            amplifier.advance (length, 1);
            return;
        }

        // A bypassed amplifier touches no audio: the work buffer stands in for the block.
        auto piece = juce::dsp::AudioBlock<float> (workBuffer).getSingleChannelBlock (0).getSubBlock (0, length);
        juce::dsp::ProcessContextReplacing<float> context (piece);
        context.isBypassed = true;
        amplifier.process (context);
    }

    /** Samples whose steps run before their values are computed. */
    static constexpr size_t runLength = 128;

    juce::AudioBuffer<float> workBuffer;
    ShapeGains shapeGains;

    /** 2^(cents / 1200) of the last pitch that held over a run, kept for the next such run. */
    struct HeldPitchRatio
    {
        double of (float cents) noexcept
        {
            if (cents != knownCents)
            {
                knownCents = cents;
                auto x = (double) cents / 1200.0;
                dsp::vector_maths::exp2 (&x, &ratio, 1);
            }
            return ratio;
        }

        float knownCents = 0.0f;
        double ratio = 1.0;
    };

    HeldPitchRatio heldPitchRatio;
};

} // namespace orbo
