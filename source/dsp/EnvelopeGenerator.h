#pragma once

#include "dsp/BooleanParameter.h"
#include "dsp/IntegerParameter.h"
#include "dsp/ModulationInput.h"
#include "dsp/ModulationOutput.h"
#include "dsp/ParameterSmoothing.h"
#include "dsp/SmoothedParameter.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <initializer_list>

namespace orbo
{

/** A five-stage exponential envelope (attack, hold, decay, sustain, release) with a bipolar
    depth, written per sample into two modulation outputs.

    Each curved segment is the one-pole recursion v <- c v + (1 - c)(goal +- ratio) that aims
    past its goal by `ratio`, so it reaches the goal in finite time:
    c = exp (-ln ((1 + ratio) / ratio) / (time x fs)) makes it arrive after exactly time x fs
    samples. A small ratio gives a strongly exponential segment, a large one an almost linear one.

    The peak is amount^2 x level; `signedOutput` carries the sign of `amount`, `output` is
    clamped to >= 0. A new attack starts from the current value, so retriggers do not click.
    Audio thread only; settings are read once per block in `updateParameters`. */
class EnvelopeGenerator
{
public:
    enum Stage { idle = 0, attackStage, holdStage, decayStage, sustainStage, releaseStage };

    /** A curved segment: its ratio, the coefficient derived from it and the time and rate
        the coefficient was computed for. */
    struct Segment
    {
        double ratio = 0.0;
        double coefficient = 0.0;
        double time = 0.0;
        double sampleRate = 0.0;

        void recompute() noexcept
        {
            coefficient = std::exp (-std::log ((1.0 + ratio) / ratio) / (time * sampleRate));
        }

        /** Recomputes only when the time or the rate changed. */
        void setTime (double newTime, double newSampleRate) noexcept
        {
            if (approximatelyEqual (newTime, time) && approximatelyEqual (newSampleRate, sampleRate))
                return;

            time = newTime;
            sampleRate = newSampleRate;
            recompute();
        }

        void setRatio (double newRatio) noexcept
        {
            if (approximatelyEqual (newRatio, ratio))
                return;

            ratio = newRatio;
            recompute();
        }
    };

    struct Parameters : ParameterSmoothing
    {
        Parameters();
        void resetSmoothing (double newSampleRate, double seconds) noexcept override;

        SmoothedParameter attack { 0.0f };
        SmoothedParameter hold { 0.0f };
        SmoothedParameter decay { 0.0f };
        SmoothedParameter sustain { 1.0f };
        SmoothedParameter release { 0.0f };
        SmoothedParameter amount { 1.0f };
        IntegerParameter mode { 2 };
        IntegerParameter retriggerMode { 0 };
        IntegerParameter noteOffMode { 0 };
        IntegerParameter curve { 0 };

        Segment attackSegment, fallSegment, decaySegment, releaseSegment;
        juce::SmoothedValue<double> holdRamp;
        double holdMilliseconds = 0.0;
        double holdRampSampleRate = 44100.0;
        double callbackSampleRate = 0.0;
    };

    /** Curve 0: strongly exponential; 1: closer to linear for decay and release; 2: unchanged. */
    static constexpr double attackRatio = 0.22313016014842982;          // e^-1.5
    static constexpr double exponentialFallRatio = 0.0070834089290521185; // e^-4.95
    static constexpr double linearFallRatio = 0.05233970594843238;      // e^-2.95
    static constexpr double fallTime = 0.005;

    EnvelopeGenerator();

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void updateParameters() noexcept;
    /** Writes one value per sample of the block's length into the connected outputs; a
        bypassed envelope neither updates nor advances. */
    void process (bool bypassed, const juce::dsp::AudioBlock<float>& block) noexcept;
    /** process() on several envelopes over the same block, not bypassed; their steady blocks
        are stepped in turns of a few samples each, so that the independent recursions overlap. */
    static void processTogether (std::initializer_list<EnvelopeGenerator*> envelopes, const juce::dsp::AudioBlock<float>& block) noexcept;
    static void processTogether (EnvelopeGenerator* const* envelopes, size_t numEnvelopes, const juce::dsp::AudioBlock<float>& block) noexcept;

    void noteOn (double newLevel) noexcept;
    void noteOff() noexcept;

    bool isIdle() const noexcept { return stage == idle; }
    /** True when the last process() ran entirely at rest: both outputs held 0 all through it. */
    bool restedThroughLastBlock() const noexcept { return rested; }

    Parameters parameters;
    ModulationInput releaseModulation;
    ModulationInput amountModulation;
    ModulationOutput output;
    ModulationOutput signedOutput;
    bool gate = false;
    int stage = idle;
    double level = 1.0;
    double value = 0.0;

private:
    void setCurve (int curve) noexcept;
    void setHoldSeconds (double seconds) noexcept;
    int stageAfterPeak() const noexcept;
    void startHold() noexcept;
    /** The envelope's one recursion: samples begin .. end - 1 of the stage machine towards
        `peak`, each written to the outputs with the sign of `amount`. A run of samples in one
        segment steps that segment in a tight loop; a single sample is the call with one sample. */
    void run (size_t begin, size_t end, double peak, double sustainLevel, double amount) noexcept;
    /** The two outputs for the value v: negated for a negative amount, then clamped to >= 0. */
    struct Outputs
    {
        float signedValue, clampedValue;
    };
    static Outputs outputsFor (double v, bool negative) noexcept
    {
        const auto o = (float) (negative ? -v : v);
        return { o, std::max (o, 0.0f) };
    }
    /** Sample i of both outputs for the value v, negated for a negative amount. */
    void write (size_t i, double v, bool negative) noexcept;
    /** A steady block at rest: every sample is the same, so outputs that still hold it from the
        last such block are left alone. */
    void rest (size_t numSamples) noexcept;
    void forgetHeldOutputs() noexcept;
    /** Reads the settings and the block's output pointers; a block in which nothing that feeds
        the stage machine moves is prepared for run() with the block's constants (true), any
        other is rendered at once, sample by sample (false). */
    bool beginBlock (size_t numSamples) noexcept;
    /** Samples begin .. end - 1 of a steady block. */
    void runSteady (size_t begin, size_t end) noexcept { run (begin, end, steadyPeak, steadySustain, steadyAmount); }
    double amountAt (size_t i) noexcept;
    void setModulatedRelease (size_t i) noexcept;

    bool rested = false;

    // What a steady block holds constant.
    double steadyAmount = 0.0, steadySustain = 0.0, steadyPeak = 0.0;
    // The block's output samples; null for an output that is not connected.
    float* signedSamples = nullptr;
    float* clampedSamples = nullptr;

    Connection attackConnection, holdConnection, decayConnection, releaseConnection, curveConnection;

    JUCE_DECLARE_NON_COPYABLE (EnvelopeGenerator)
};

} // namespace orbo
