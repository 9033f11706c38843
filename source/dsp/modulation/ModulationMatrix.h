#pragma once

#include "core/ApproximatelyEqual.h"
#include "core/ModulationRecords.h"
#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/modulation/ModulationCell.h"
#include "dsp/modulation/ModulationInput.h"
#include "dsp/modulation/ModulationOutput.h"

#include <array>

namespace orbo
{

/** Sums weighted modulation sources into destinations. Sources are audio-rate (a module's
    output block) or control-rate (a `ModulationValue`); destinations are audio-rate (a module's
    input block, filled per sample) or control-rate (a `ModulationTarget`, one value per call
    that is announced when it changes). Cells are indexed [destination][source] in four groups.
    Unwired (null) sources and destinations are skipped. Which cells of the audio-rate
    destinations are enabled is read at the first processAudioDestinations() after construction or
    prepare(): the voices enable theirs when they are built. Audio thread only; allocates nothing. */
template <size_t numAudioSources, size_t numControlSources, size_t numAudioDestinations, size_t numControlDestinations>
class ModulationMatrix
{
public:
    /** Gives the wired control-rate sources and destinations the ramp length of a rate; the next
        processAudioDestinations() reads anew which cells are enabled. */
    void prepare (double sampleRate) noexcept
    {
        enabledCellsKnown = false;

        for (auto* source : controlSources)
            if (source != nullptr)
                source->prepare (sampleRate);

        for (auto* destination : controlDestinations)
            if (destination != nullptr)
                destination->prepare (sampleRate);
    }

    /** Puts every wired control-rate source and destination at its latest value, no ramp
        running (ModulationValue::startAtValue): the next blocks start there. */
    void startAtValues() noexcept
    {
        for (auto* source : controlSources)
            if (source != nullptr)
                source->startAtValue();

        for (auto* destination : controlDestinations)
            if (destination != nullptr)
                destination->startAtValue();
    }

    /** Fills every wired audio-rate destination for n samples: the sum of its enabled audio
        sources x weight, plus its enabled control sources x weight (ramped per sample for a
        per-sample source while its ramp runs, else constant over the block). */
    ORBO_ALSO_BUILT_FOR_IN_TEMPLATE (ORBO_AVX2)
    void processAudioDestinations (size_t n) noexcept
    {
        // A voice's matrix has a few enabled cells among many: only those are visited.
        if (! enabledCellsKnown)
            findEnabledCells();
        // A cell enabled or disabled since would go unseen until the next prepare().
        jassert (enabledCellsAreCurrent());

        for (size_t d = 0; d < numAudioDestinations; ++d)
        {
            auto* destination = audioDestinations[d];
            if (destination == nullptr)
                continue;

            // One source at weight 1 is its own sum: a port that can read it there is pointed at
            // it rather than given a copy (its own block is left as it was).
            destination->soleSource = destination->takesSoleSource ? soleUnitSource (d) : nullptr;
            if (destination->soleSource != nullptr)
            {
                destination->constant = destination->soleSource->constant;
                continue;
            }

            // Every sample is 0 + term + term ..., the terms added in source order. Terms that are
            // the same for every sample are summed once while no moving term came before them.
            BlockSum sum { *destination, destination->block.getSubBlock (0, n) };

            for (const auto s : enabledAudioSources[d])
            {
                const auto& cell = audioToAudio[d][s];
                const auto* source = audioSources[s];
                if (source == nullptr)
                    continue;

                const auto weight = cell.weight();
                if (cell.transform)
                {
                    const auto* x = source->block.getChannelPointer (0);
                    auto* first = sum.movingChannel();
                    for (size_t i = 0; i < n; ++i)
                        first[i] += cell.transform (x[i]) * weight;
                }
                else if (source->constant && sum.isSingleChannel() && n > 0)
                {
                    sum.addConstant (source->block.getChannelPointer (0)[0] * weight);
                }
                else
                {
                    sum.addScaled (source->block, weight);
                }
            }

            for (const auto s : enabledControlSources[d])
            {
                const auto& cell = controlToAudio[d][s];
                auto* source = controlSources[s];
                if (source == nullptr)
                    continue;

                // (Equal values are always approximately equal: the usual block skips the full test.)
                const auto x = source->value;
                if (x != source->target && ! approximatelyEqual (x, source->target))
                    source->startRamp (x);

                const auto weight = cell.weight();
                if (source->perSample && source->isRamping())
                {
                    auto* first = sum.movingChannel();
                    for (size_t i = 0; i < n; ++i)
                        first[i] += source->advance() * weight;
                }
                else
                {
                    sum.addConstant (x * weight);
                }
            }

            destination->constant = sum.finish();
        }
    }

    /** Sets every wired control-rate destination to the sum of its enabled sources x weight
        (an audio source contributes its sample n - 1) and announces it when it changed. */
    void processControlDestinations (size_t n) noexcept
    {
        for (size_t d = 0; d < numControlDestinations; ++d)
        {
            auto* destination = controlDestinations[d];
            if (destination == nullptr)
                continue;

            auto sum = 0.0f;
            for (size_t s = 0; s < numAudioSources; ++s)
                if (const auto& cell = audioToControl[d][s]; cell.enabled && audioSources[s] != nullptr && n > 0)
                    sum += transformed (cell, audioSources[s]->block.getChannelPointer (0)[n - 1]) * cell.weight();

            for (size_t s = 0; s < numControlSources; ++s)
                if (const auto& cell = controlToControl[d][s]; cell.enabled && controlSources[s] != nullptr)
                    sum += transformed (cell, controlSources[s]->value) * cell.weight();

            destination->value = sum;
            publish (*destination);
        }
    }

    /** Announces a destination's new value when it differs from the last one announced, and
        ramps towards it when it differs from the ramp's target. */
    static void publish (ModulationTarget& destination) noexcept
    {
        const auto value = destination.value;
        if (value == destination.lastPublished || approximatelyEqual (value, destination.lastPublished))
            return;

        destination.changed.emit (value);
        destination.lastPublished = value;

        if (! approximatelyEqual (value, destination.target))
            destination.startRamp (value);
    }

    std::array<ModulationOutput*, numAudioSources> audioSources {};
    std::array<ModulationValue*, numControlSources> controlSources {};
    std::array<ModulationInput*, numAudioDestinations> audioDestinations {};
    std::array<ModulationTarget*, numControlDestinations> controlDestinations {};

    std::array<std::array<ModulationCell, numAudioSources>, numAudioDestinations> audioToAudio;
    std::array<std::array<ModulationCell, numControlSources>, numAudioDestinations> controlToAudio;
    std::array<std::array<ModulationCell, numAudioSources>, numControlDestinations> audioToControl;
    std::array<std::array<ModulationCell, numControlSources>, numControlDestinations> controlToControl;

private:
    /** The sources of one destination whose cells are enabled, in source order. */
    template <size_t numSources>
    struct EnabledSources
    {
        const size_t* begin() const noexcept { return sources.data(); }
        const size_t* end() const noexcept { return sources.data() + count; }

        std::array<size_t, numSources> sources {};
        size_t count = 0;
    };

    /** The one source of destination d when its sum is that source's samples as they are: a
        wired audio source at weight 1 without a transform, and no other enabled cell. */
    const ModulationOutput* soleUnitSource (size_t d) const noexcept
    {
        if (enabledAudioSources[d].count != 1 || enabledControlSources[d].count != 0)
            return nullptr;

        const auto s = enabledAudioSources[d].sources[0];
        const auto& cell = audioToAudio[d][s];
        return cell.transform || ! (cell.weight() == 1.0f) ? nullptr : audioSources[s];
    }

    void findEnabledCells() noexcept
    {
        for (size_t d = 0; d < numAudioDestinations; ++d)
        {
            auto& audio = enabledAudioSources[d];
            audio.count = 0;
            for (size_t s = 0; s < numAudioSources; ++s)
                if (audioToAudio[d][s].enabled)
                    audio.sources[audio.count++] = s;

            auto& control = enabledControlSources[d];
            control.count = 0;
            for (size_t s = 0; s < numControlSources; ++s)
                if (controlToAudio[d][s].enabled)
                    control.sources[control.count++] = s;
        }
        enabledCellsKnown = true;
    }

    /** Whether the enabled cells found last are those enabled now (for assertions). */
    bool enabledCellsAreCurrent() const noexcept
    {
        for (size_t d = 0; d < numAudioDestinations; ++d)
        {
            size_t audio = 0, control = 0;
            for (size_t s = 0; s < numAudioSources; ++s)
                if (audioToAudio[d][s].enabled && (audio >= enabledAudioSources[d].count || enabledAudioSources[d].sources[audio++] != s))
                    return false;
            for (size_t s = 0; s < numControlSources; ++s)
                if (controlToAudio[d][s].enabled && (control >= enabledControlSources[d].count || enabledControlSources[d].sources[control++] != s))
                    return false;
            if (audio != enabledAudioSources[d].count || control != enabledControlSources[d].count)
                return false;
        }
        return true;
    }

    std::array<EnabledSources<numAudioSources>, numAudioDestinations> enabledAudioSources {};
    std::array<EnabledSources<numControlSources>, numAudioDestinations> enabledControlSources {};
    bool enabledCellsKnown = false;

    /** A destination block being summed into: a single-channel block stays one number for as
        long as every term is the same for all samples, and is written out when a moving term
        arrives or at the end, with the same additions in the same order either way. */
    struct BlockSum
    {
        ModulationInput& destination;
        juce::dsp::AudioBlock<float> block;
        float constantSum = 0.0f;
        bool written = false;
        bool moving = false;

        bool isSingleChannel() const noexcept { return block.getNumChannels() == 1; }

        /** Channel 0 holding the sum so far, for a term that moves per sample. */
        float* movingChannel() noexcept
        {
            materialise();
            moving = true;
            return block.getChannelPointer (0);
        }

        void materialise() noexcept
        {
            if (! written)
                fillWith (constantSum);
        }

        void addConstant (float term) noexcept
        {
            if (! written && isSingleChannel())
            {
                constantSum += term;
                return;
            }

            materialise();
            for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            {
                auto* y = block.getChannelPointer (channel);
                for (size_t i = 0; i < block.getNumSamples(); ++i)
                    y[i] += term;
            }
        }

        /** Adds source x weight, channel by channel; the first such term writes the block. */
        void addScaled (const juce::dsp::AudioBlock<float>& source, float weight) noexcept
        {
            const auto n = block.getNumSamples();
            for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
            {
                auto* y = block.getChannelPointer (channel);
                const auto* x = source.getChannelPointer (channel);
                if (written)
                    for (size_t i = 0; i < n; ++i)
                        y[i] += x[i] * weight;
                else
                    for (size_t i = 0; i < n; ++i)
                        y[i] = constantSum + x[i] * weight;
            }
            written = moving = true;
        }

        /** Writes the sum out unless the block holds it already; true when no term moved, so
            that it holds one value. */
        bool finish() noexcept
        {
            if (written)
            {
                destination.held.forget();
                return ! moving;
            }

            if (isSingleChannel())
            {
                auto& held = destination.held;
                if (! held.holds (block.getChannelPointer (0), block.getNumSamples(), constantSum))
                {
                    block.fill (constantSum);
                    held.remember (block.getChannelPointer (0), block.getNumSamples(), constantSum);
                }
                return true;
            }

            fillWith (constantSum);
            destination.held.forget();
            return true;
        }

        void fillWith (float x) noexcept
        {
            block.fill (x);
            written = true;
        }
    };

    static float transformed (const ModulationCell& cell, float x) noexcept
    {
        return cell.transform ? cell.transform (x) : x;
    }
};

} // namespace orbo
