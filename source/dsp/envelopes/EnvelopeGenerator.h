#pragma once

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/parameters/BooleanParameter.h"
#include "dsp/parameters/IntegerParameter.h"
#include "dsp/modulation/ModulationInput.h"
#include "dsp/modulation/ModulationOutput.h"
#include "dsp/parameters/ParameterSmoothing.h"
#include "dsp/parameters/SmoothedParameter.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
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
        void startAtSettings() noexcept override;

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
        /** The hold's length in samples at holdSampleRate. */
        int holdSamples = 0;
        double holdMilliseconds = 0.0;
        double holdSampleRate = 44100.0;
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
    /** process() on several envelopes over the same block, not bypassed: each that moves is a
        lane of one kernel, so that their independent recursions step side by side (process() is
        the kernel with one lane). */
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

    /** What the lane kernel steps for the current stage: v <- c v + offset, a segment heading
        for its goal and overshooting by its ratio (c = 1 with an offset of -0 holds v to the
        bit), and the bounds of v between which the segment surely goes on; a value at or
        outside them (or NaN) is handed to arrive(), which decides exactly. A segment of limited
        length (a hold) lasts `length` samples; 0 for one that lasts until it arrives. */
    struct Segmentation
    {
        double coefficient, offset, below, above;
        int length;
    };
    enum class SegmentKind { flat, fall, rise, hold, decay, leaveSustain, release };

    /** The segment of the current stage towards the block's peak; a sustain settles the value. */
    Segmentation beginSegment() noexcept;
    /** Whether v, just stepped, ends the segment (one of limited length ends where
        `lengthRanOut` says so): may settle v and choose the next stage. */
    bool arrive (double& v, bool lengthRanOut) noexcept;

    /** The kernel: samples 0 .. n - 1 of up to four envelopes as lanes, each written to its
        outputs with the sign of its amount. While nothing moves, groups of samples are made from
        the value before them (the recursion k steps ahead), and sample by sample only where a
        lane may arrive or a segment's length runs out. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX)
    static void runLanes (EnvelopeGenerator* const* lanes, size_t numLanes, size_t n) noexcept;
    class LaneKernel;

    /** The two outputs for the value v: negated for a negative amount, then clamped to >= 0. */
    struct Outputs
    {
        float signedValue, clampedValue;
    };
    static Outputs outputsFor (double v, bool negative) noexcept
    {
        const auto o = (float) (negative ? -v : v);
        // std::max (o, 0.0f), which keeps -0 and NaN. Clang for ARM compiles that comparison (and
        // its spelling as a bit mask) into FMAX, which makes -0 into +0, so it is asked in integers:
        // below zero is a set sign bit on a magnitude from the smallest denormal up to infinity.
        std::uint32_t bits;
        std::memcpy (&bits, &o, sizeof (bits));
        const auto below = (bits >> 31) != 0 && (bits & 0x7fffffffu) - 1u < 0x7f800000u;
        return { o, below ? 0.0f : o };
    }
    /** A steady block at rest: every sample is the same, so outputs that still hold it from the
        last such block are left alone. */
    void rest (size_t numSamples) noexcept;
    void forgetHeldOutputs() noexcept;
    /** Reads the settings and the block's output pointers and whether amount, sustain or release
        move over the block; false for a block of no samples. */
    bool beginBlock (size_t numSamples) noexcept;
    /** Amount, sustain and (when modulated) release at sample i, and the peak they give. */
    void readBlockSample (size_t i) noexcept;
    double amountAt (size_t i) noexcept;
    void setModulatedRelease (size_t i) noexcept;

    bool rested = false;

    // Amount, sustain and peak at the sample being made; read once for a block in which they
    // hold, per sample for one in which they move.
    double currentAmount = 0.0, currentSustain = 0.0, currentPeak = 0.0;
    bool moves = false;
    /** The samples of a running segment of limited length (a hold) still to come, its last
        included. */
    int samplesLeft = 0;
    SegmentKind segmentKind = SegmentKind::flat;
    // The block's output samples; null for an output that is not connected.
    float* signedSamples = nullptr;
    float* clampedSamples = nullptr;

    Connection attackConnection, holdConnection, decayConnection, releaseConnection, curveConnection;

    JUCE_DECLARE_NON_COPYABLE (EnvelopeGenerator)
};

} // namespace orbo
