#pragma once

#include "core/ApproximatelyEqual.h"
#include "core/Signal.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <optional>

namespace orbo
{

/** One float setting of a module. Once per block the owner calls one of the update functions:
    it reads the bound raw parameter value (through the optional mapping) or, with no source,
    the value the owner stored; clamps it; and, when the clamped value really changed, moves
    `target`, starts a ramp of the current length towards it and emits `changed`.
    The audio thread reads `source` without a lock: it is an atomic raw parameter value.
    The mapping must be a pure function of the raw value: it is called again only when the raw
    value's bits change (a decibel mapping costs a power function per call). */
template <typename SmoothingType>
class SmoothedSetting
{
public:
    explicit SmoothedSetting (float initial = 0.0f) noexcept
        : value (initial), target (initial)
    {
        smoother.setCurrentAndTargetValue (initial);
        smoother.reset (defaultRampLength);
    }

    /** Sets value, target and ramp at once, without announcing: for an owner's initial setting. */
    void setInitialValue (float initial) noexcept
    {
        value = target = initial;
        smoother.setCurrentAndTargetValue (initial);
    }

    /** Clamped below at 0; `jump` skips the ramp. */
    void updateNonNegative (bool jump = false) noexcept { update (0.0f, std::numeric_limits<float>::max(), jump); }
    /** Clamped to -1..1. */
    void updateBipolar (bool jump = false) noexcept     { update (-1.0f, 1.0f, jump); }
    /** Clamped to 0..1. */
    void updateUnit() noexcept                          { update (0.0f, 1.0f, false); }
    void updateUnclamped() noexcept                     { update (std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max(), false); }

    /** One ramp step: the target when no steps remain, else the next ramp value. */
    float nextValue() noexcept              { return smoother.getNextValue(); }
    /** Moves on by n samples exactly as n calls of nextValue() would: step by step while the
        ramp runs; a ramp at its target stays there. */
    void advance (size_t numSamples) noexcept
    {
        for (size_t i = 0; i < numSamples && isRamping(); ++i)
            smoother.getNextValue();
    }
    bool isRamping() const noexcept         { return smoother.isSmoothing(); }
    float getCurrentValue() const noexcept  { return smoother.getCurrentValue(); }

    /** A new ramp length; a running ramp jumps to its target. */
    void resetRamp (int rampLength) noexcept { smoother.reset (rampLength); }

    /** The next update jumps to the setting it reads, wherever the ramp was or was heading; the
        updates after it ramp again. For a start after a preparation: a value set while nothing
        played (a program, a state) is where the first block begins, not a ramp a note would be
        heard through. */
    void startAtNextSetting() noexcept { startsAtSetting = true; }

    /** Multiplies every channel of a block by the ramp: sample by sample while it runs, else
        by the constant (a unit constant leaves the block alone). */
    void applyGain (juce::dsp::AudioBlock<float> block) noexcept
    {
        const auto numSamples = block.getNumSamples();
        const auto numChannels = block.getNumChannels();

        if (! isRamping())
        {
            // x * 1 is x: a unit gain leaves every sample as it is.
            if (const auto gain = smoother.getTargetValue(); gain != 1.0f)
                block.multiplyBy (gain);
            return;
        }

        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto gain = nextValue();
            for (size_t channel = 0; channel < numChannels; ++channel)
                block.getChannelPointer (channel)[i] *= gain;
        }
    }

    /** Replaces the mapping of the raw value (empty: the raw value as it is). */
    void setMapping (std::function<float (float const&)> newMapping)
    {
        mapping = std::move (newMapping);
        mappedRaw.reset();
    }

    float value = 0.0f;
    const std::atomic<float>* source = nullptr;
    float target = 0.0f;
    Signal<float const&> changed;
    juce::SmoothedValue<float, SmoothingType> smoother;

    /** floor (44100 x 0.003): the ramp length of a module that was never prepared. */
    static constexpr int defaultRampLength = 132;

private:
    float read() noexcept
    {
        if (source == nullptr)
            return value;

        const auto raw = source->load (std::memory_order_relaxed);
        if (! mapping)
            return raw;

        if (! mappedRaw.has_value() || std::memcmp (&raw, &*mappedRaw, sizeof (float)) != 0)
        {
            mapped = mapping (raw);
            mappedRaw = raw;
        }
        return mapped;
    }

    void update (float minimum, float maximum, bool jump) noexcept
    {
        value = read();
        const auto clamped = juce::jlimit (minimum, maximum, value);

        if (startsAtSetting)
        {
            // Even a value equal to the target jumps: a ramp towards it may still run.
            startsAtSetting = false;
            const auto moved = ! (clamped == target || approximatelyEqual (clamped, target));
            target = clamped;
            smoother.setCurrentAndTargetValue (clamped);
            if (moved)
                changed.emit (target);
            return;
        }

        // The usual block: the setting is exactly where it was (equal values are always
        // approximately equal, so the full test would return here too).
        if (clamped == target || approximatelyEqual (clamped, target))
            return;

        target = clamped;

        if (jump)
            smoother.setCurrentAndTargetValue (clamped);
        else if (! approximatelyEqual (clamped, smoother.getTargetValue()))
            startRamp (clamped);

        changed.emit (target);
    }

    void startRamp (float newTarget) noexcept
    {
        // A geometric ramp has no finite factor from or to 0: such a change jumps.
        if constexpr (std::is_same_v<SmoothingType, juce::ValueSmoothingTypes::Multiplicative>)
            if (newTarget <= 0.0f || smoother.getCurrentValue() <= 0.0f)
            {
                smoother.setCurrentAndTargetValue (newTarget);
                return;
            }

        smoother.setTargetValue (newTarget); // jumps when the ramp length is below 1
    }

    std::function<float (float const&)> mapping;
    /** The raw value that the mapping last turned into `mapped`; none before the first call. */
    std::optional<float> mappedRaw;
    float mapped = 0.0f;
    /** Set by startAtNextSetting(): the next update jumps. */
    bool startsAtSetting = false;
};

/** A float setting with a linear ramp. */
using SmoothedParameter = SmoothedSetting<juce::ValueSmoothingTypes::Linear>;

/** A float setting whose ramp multiplies by a constant factor per sample (a filter cutoff). */
using GeometricSmoothedParameter = SmoothedSetting<juce::ValueSmoothingTypes::Multiplicative>;

} // namespace orbo
