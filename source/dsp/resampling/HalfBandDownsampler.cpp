#include "dsp/resampling/HalfBandDownsampler.h"

#include "dsp/Silence.h"
#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/simd/Lanes.h"

#include <algorithm>

namespace orbo::dsp
{
namespace
{
    constexpr size_t maximumSections = 32;

    /** One value of each of a group's G channels. */
    template <size_t G>
    using Half = simd::Lanes<float, G>;

    /** Both paths of a group: the direct path (the even samples) in the low half, the delayed path
        (the odd samples) in the high half. */
    template <size_t G>
    using Wide = simd::Lanes<float, 2 * G>;

    /** Where one group of channels reads and writes a stage, and where it keeps its states: its
        sections' [section] with `stateStride` floats from one to the next, the delayed path's
        previous output and the Thiran's input and output. */
    struct GroupView
    {
        const float* const* channelsIn; // or
        const float* lanesIn;           // [sample][channel]
        float* const* channelsOut;      // or
        float* lanesOut;                // [sample][channel]
        float* state;
        size_t stateStride;
        float* previous;
        float* fractionInput;
        float* fractionOutput;
    };

    /** A stage's coefficients in lanes: section n of each path in its half, and for a path with
        fewer sections, which lanes have a section n (the others pass their samples through). */
    template <size_t G, size_t capacity>
    struct StageLanes
    {
        Wide<G> a[capacity];
        typename Wide<G>::Mask present[capacity];
        size_t sections = 0;
    };

    /** The allpass states of one group and what its output keeps, while a stage runs. */
    template <size_t G, size_t fixedSections>
    struct GroupState
    {
        Wide<G> s[fixedSections > 0 ? fixedSections : maximumSections];
        Half<G> previous, fractionBefore, fractionY;
    };

    /** One output sample of a group's channels from their even and odd samples: both paths' allpass
        cascades, y = a x + s, s = x - a y section by section, then (previous delayed + direct) / 2,
        and where the latency needs it the Thiran allpass y[n] = x[n - 1] + alpha (x[n] - y[n - 1]).
        Each lane does exactly what the oversampler does for its channel and path. */
    template <size_t G, size_t fixedSections, bool uneven, bool withFraction, size_t capacity>
    forcedinline Half<G> step (const Wide<G>& evenAndOdd, const StageLanes<G, capacity>& c, GroupState<G, fixedSections>& g, const Half<G>& alpha) noexcept
    {
        const auto count = fixedSections > 0 ? fixedSections : c.sections;
        auto x = evenAndOdd;
        for (size_t n = 0; n < count; ++n)
        {
            const auto y = c.a[n] * x + g.s[n];
            const auto s = x - c.a[n] * y;
            if constexpr (uneven)
            {
                g.s[n] = select (c.present[n], s, g.s[n]);
                x = select (c.present[n], y, x);
            }
            else
            {
                g.s[n] = s;
                x = y;
            }
        }

        auto result = (g.previous + simd::lowHalf (x)) * Half<G> (0.5f);
        g.previous = simd::highHalf (x);
        if constexpr (withFraction)
        {
            g.fractionY = g.fractionBefore + alpha * (result - g.fractionY);
            g.fractionBefore = result;
            result = g.fractionY;
        }
        return result;
    }

    /** Eight rows of eight lanes transposed: lane c of row j becomes lane j of row c. */
    forcedinline void transpose (Half<8> (&r)[8]) noexcept
    {
        using simd::shuffle;
        Half<8> t[8], u[8];
        for (size_t k = 0; k < 8; k += 2)
        {
            t[k] = shuffle<0, 8, 1, 9, 4, 12, 5, 13> (r[k], r[k + 1]);
            t[k + 1] = shuffle<2, 10, 3, 11, 6, 14, 7, 15> (r[k], r[k + 1]);
        }
        for (size_t k = 0; k < 8; k += 4)
        {
            u[k] = shuffle<0, 1, 8, 9, 4, 5, 12, 13> (t[k], t[k + 2]);
            u[k + 1] = shuffle<2, 3, 10, 11, 6, 7, 14, 15> (t[k], t[k + 2]);
            u[k + 2] = shuffle<0, 1, 8, 9, 4, 5, 12, 13> (t[k + 1], t[k + 3]);
            u[k + 3] = shuffle<2, 3, 10, 11, 6, 7, 14, 15> (t[k + 1], t[k + 3]);
        }
        for (size_t k = 0; k < 4; ++k)
        {
            r[k] = shuffle<0, 1, 2, 3, 8, 9, 10, 11> (u[k], u[k + 4]);
            r[k + 4] = shuffle<4, 5, 6, 7, 12, 13, 14, 15> (u[k], u[k + 4]);
        }
    }

    /** The oversampled samples 2i .. 2i + 7 of a group's channels in sample order: x[k] holds the
        even and the odd sample of output i + k. */
    template <size_t G>
    forcedinline void loadPairs (const float* const* in, size_t i, Wide<G> (&x)[4]) noexcept
    {
        using simd::shuffle;
        if constexpr (G == 8)
        {
            Half<8> r[8];
            for (size_t c = 0; c < 8; ++c)
                r[c] = Half<8>::load (in[c] + 2 * i);
            transpose (r);
            for (size_t k = 0; k < 4; ++k)
                x[k] = simd::concatenate (r[2 * k], r[2 * k + 1]);
        }
        else
        {
            static_assert (G == 4);
            // Each channel's e0 o0 e1 o1 | e2 o2 e3 o3, then pairs of channels interleaved.
            Wide<4> r[4];
            for (size_t c = 0; c < 4; ++c)
                r[c] = Wide<4>::load (in[c] + 2 * i);
            const auto t0 = shuffle<0, 8, 1, 9, 4, 12, 5, 13> (r[0], r[1]), t1 = shuffle<2, 10, 3, 11, 6, 14, 7, 15> (r[0], r[1]);
            const auto t2 = shuffle<0, 8, 1, 9, 4, 12, 5, 13> (r[2], r[3]), t3 = shuffle<2, 10, 3, 11, 6, 14, 7, 15> (r[2], r[3]);
            // e0 | e2 of the four channels, o0 | o2, e1 | e3, o1 | o3
            const auto even02 = shuffle<0, 1, 8, 9, 4, 5, 12, 13> (t0, t2), odd02 = shuffle<2, 3, 10, 11, 6, 7, 14, 15> (t0, t2);
            const auto even13 = shuffle<0, 1, 8, 9, 4, 5, 12, 13> (t1, t3), odd13 = shuffle<2, 3, 10, 11, 6, 7, 14, 15> (t1, t3);
            x[0] = shuffle<0, 1, 2, 3, 8, 9, 10, 11> (even02, odd02);
            x[1] = shuffle<0, 1, 2, 3, 8, 9, 10, 11> (even13, odd13);
            x[2] = shuffle<4, 5, 6, 7, 12, 13, 14, 15> (even02, odd02);
            x[3] = shuffle<4, 5, 6, 7, 12, 13, 14, 15> (even13, odd13);
        }
    }

    /** Outputs i .. i + 3 of a group (one channel per lane) into its channels. */
    template <size_t G>
    forcedinline void storeOutputs (float* const* out, size_t i, const Half<G> (&r)[4]) noexcept
    {
        using simd::shuffle;
        if constexpr (G == 8)
        {
            const auto t0 = shuffle<0, 8, 1, 9, 4, 12, 5, 13> (r[0], r[1]), t1 = shuffle<2, 10, 3, 11, 6, 14, 7, 15> (r[0], r[1]);
            const auto t2 = shuffle<0, 8, 1, 9, 4, 12, 5, 13> (r[2], r[3]), t3 = shuffle<2, 10, 3, 11, 6, 14, 7, 15> (r[2], r[3]);
            // Channel c's four outputs in the low half of columns[c], channel c + 4's in its high half.
            const Half<8> columns[4] { shuffle<0, 1, 8, 9, 4, 5, 12, 13> (t0, t2), shuffle<2, 3, 10, 11, 6, 7, 14, 15> (t0, t2),
                                       shuffle<0, 1, 8, 9, 4, 5, 12, 13> (t1, t3), shuffle<2, 3, 10, 11, 6, 7, 14, 15> (t1, t3) };
            for (size_t c = 0; c < 4; ++c)
            {
                simd::lowHalf (columns[c]).store (out[c] + i);
                simd::highHalf (columns[c]).store (out[c + 4] + i);
            }
        }
        else
        {
            static_assert (G == 4);
            const auto t0 = shuffle<0, 4, 1, 5> (r[0], r[1]), t1 = shuffle<2, 6, 3, 7> (r[0], r[1]);
            const auto t2 = shuffle<0, 4, 1, 5> (r[2], r[3]), t3 = shuffle<2, 6, 3, 7> (r[2], r[3]);
            shuffle<0, 1, 4, 5> (t0, t2).store (out[0] + i);
            shuffle<2, 3, 6, 7> (t0, t2).store (out[1] + i);
            shuffle<0, 1, 4, 5> (t1, t3).store (out[2] + i);
            shuffle<2, 3, 6, 7> (t1, t3).store (out[3] + i);
        }
    }

    /** One stage for `together` groups side by side: independent recursions, sample by sample, so
        that the processor works on one while another waits for its own previous sample. */
    template <size_t G, size_t fixedSections, bool uneven, size_t together, bool withFraction, size_t capacity>
    forcedinline void runGroups (const StageLanes<G, capacity>& c, const GroupView* group, size_t numOutput, float fraction) noexcept
    {
        constexpr auto groupSize = G;
        const auto count = fixedSections > 0 ? fixedSections : c.sections;
        GroupState<G, fixedSections> state[together];
        for (size_t g = 0; g < together; ++g)
        {
            for (size_t n = 0; n < count; ++n)
                state[g].s[n] = Wide<G>::load (group[g].state + n * group[g].stateStride);
            state[g].previous = Half<G>::load (group[g].previous);
            state[g].fractionBefore = Half<G>::load (group[g].fractionInput);
            state[g].fractionY = Half<G>::load (group[g].fractionOutput);
        }
        const Half<G> alpha (fraction);

        // Four output samples at a time; the channels' samples transposed into sample order and
        // the results transposed back, those between stages read and written as they are.
        // (Declared once: lanes start cleared, which each iteration would repeat.)
        Wide<G> pairs[together][4];
        Half<G> outputs[together][4];
        size_t i = 0;
        for (; i + 4 <= numOutput; i += 4)
        {
            for (size_t g = 0; g < together; ++g)
            {
                if (group[g].lanesIn != nullptr)
                    for (size_t k = 0; k < 4; ++k)
                        pairs[g][k] = Wide<G>::load (group[g].lanesIn + 2 * groupSize * (i + k));
                else
                    loadPairs<G> (group[g].channelsIn, i, pairs[g]);
            }
            for (size_t k = 0; k < 4; ++k)
                for (size_t g = 0; g < together; ++g)
                    outputs[g][k] = step<G, fixedSections, uneven, withFraction> (pairs[g][k], c, state[g], alpha);
            for (size_t g = 0; g < together; ++g)
            {
                if (group[g].lanesOut != nullptr)
                    for (size_t k = 0; k < 4; ++k)
                        outputs[g][k].store (group[g].lanesOut + groupSize * (i + k));
                else
                    storeOutputs<G> (group[g].channelsOut, i, outputs[g]);
            }
        }

        // The last outputs short of four, by the same steps: the channels' samples staged as four
        // outputs' worth (the rest zeros, never filtered). Every index into the groups' states
        // is then known when compiling, which keeps the states in registers throughout.
        if (const auto left = numOutput - i; left > 0)
        {
            float stagedIn[together][groupSize][8] {}, stagedOut[together][groupSize][4];
            const float* stagedInputs[together][groupSize];
            float* stagedOutputs[together][groupSize];
            for (size_t g = 0; g < together; ++g)
            {
                for (size_t ch = 0; ch < groupSize; ++ch)
                {
                    stagedInputs[g][ch] = stagedIn[g][ch];
                    stagedOutputs[g][ch] = stagedOut[g][ch];
                }

                if (group[g].lanesIn != nullptr)
                {
                    for (size_t k = 0; k < left; ++k)
                        pairs[g][k] = Wide<G>::load (group[g].lanesIn + 2 * groupSize * (i + k));
                    continue;
                }
                for (size_t ch = 0; ch < groupSize; ++ch)
                    std::copy_n (group[g].channelsIn[ch] + 2 * i, 2 * left, stagedIn[g][ch]);
                loadPairs<G> (stagedInputs[g], 0, pairs[g]);
            }

            for (size_t k = 0; k < 4; ++k)
                for (size_t g = 0; g < together; ++g)
                    if (k < left)
                        outputs[g][k] = step<G, fixedSections, uneven, withFraction> (pairs[g][k], c, state[g], alpha);

            for (size_t g = 0; g < together; ++g)
            {
                if (group[g].lanesOut != nullptr)
                {
                    for (size_t k = 0; k < left; ++k)
                        outputs[g][k].store (group[g].lanesOut + groupSize * (i + k));
                    continue;
                }
                storeOutputs<G> (stagedOutputs[g], 0, outputs[g]);
                for (size_t ch = 0; ch < groupSize; ++ch)
                    std::copy_n (stagedOut[g][ch], left, group[g].channelsOut[ch] + i);
            }
        }

        for (size_t g = 0; g < together; ++g)
        {
            for (size_t n = 0; n < count; ++n)
                state[g].s[n].store (group[g].state + n * group[g].stateStride);
            state[g].previous.store (group[g].previous);
            state[g].fractionBefore.store (group[g].fractionInput);
            state[g].fractionY.store (group[g].fractionOutput);
        }
    }

    /** The stage for every group, as many side by side as keep the processor busy: three at a
        time, but two and two of four. */
    template <size_t G, size_t fixedSections, bool uneven, bool withFraction, size_t capacity>
    forcedinline void runStage (const StageLanes<G, capacity>& c, const GroupView* group, size_t numGroups, size_t numOutput, float fraction) noexcept
    {
        for (size_t g = 0; g < numGroups;)
        {
            const auto remaining = numGroups - g;
            if (remaining == 1 || fixedSections == 0)
            {
                runGroups<G, fixedSections, uneven, 1, withFraction> (c, group + g, numOutput, fraction);
                g += 1;
            }
            else if (remaining == 2 || remaining == 4)
            {
                runGroups<G, fixedSections, uneven, 2, withFraction> (c, group + g, numOutput, fraction);
                g += 2;
            }
            else
            {
                runGroups<G, fixedSections, uneven, 3, withFraction> (c, group + g, numOutput, fraction);
                g += 3;
            }
        }
    }

    /** A stage's coefficients in lanes, for paths of up to `capacity` sections. */
    template <size_t G, size_t capacity>
    forcedinline StageLanes<G, capacity> lanesOf (const std::vector<float>& direct, const std::vector<float>& delayed) noexcept
    {
        StageLanes<G, capacity> lanes;
        lanes.sections = direct.size();
        for (size_t n = 0; n < lanes.sections; ++n)
        {
            const auto hasDelayed = n < delayed.size();
            lanes.a[n] = simd::concatenate (Half<G> (direct[n]), Half<G> (hasDelayed ? delayed[n] : 0.0f));
            lanes.present[n] = simd::concatenate (Half<G> (1.0f), Half<G> (hasDelayed ? 1.0f : 0.0f)) != Wide<G> (0.0f);
        }
        return lanes;
    }

    template <size_t G, bool withFraction>
    forcedinline void runStage (const std::vector<float>& direct, const std::vector<float>& delayed, const GroupView* group,
                                size_t numGroups, size_t numOutput, float fraction) noexcept
    {
        // The synthesis' designs have three and three sections at the host rate and two and two
        // above: known counts let the compiler keep every state and coefficient in a register.
        const auto uneven = delayed.size() != direct.size();
        if (! uneven && direct.size() == 3)
            runStage<G, 3, false, withFraction> (lanesOf<G, 3> (direct, delayed), group, numGroups, numOutput, fraction);
        else if (! uneven && direct.size() == 2)
            runStage<G, 2, false, withFraction> (lanesOf<G, 2> (direct, delayed), group, numGroups, numOutput, fraction);
        else
            runStage<G, 0, true, withFraction> (lanesOf<G, maximumSections> (direct, delayed), group, numGroups, numOutput, fraction);
    }

    /** A stage of groups of G channels: its coefficients in lanes, then every group. */
    template <size_t G>
    forcedinline void runStage (const std::vector<float>& direct, const std::vector<float>& delayed, const GroupView* group, size_t numGroups,
                                size_t numOutput, bool withFraction, float fraction) noexcept
    {
        if (withFraction)
            runStage<G, true> (direct, delayed, group, numGroups, numOutput, fraction);
        else
            runStage<G, false> (direct, delayed, group, numGroups, numOutput, fraction);
    }
}

void HalfBandDownsampler::prepare (const std::vector<StageDesign>& designs, size_t channels, size_t maximumBlockSizeToUse,
                                   float fractionalDelay)
{
    // Groups of eight only where they save work: up to four channels, one group of four (in half
    // the lanes) does less than one of eight.
    groupSize = channels <= 4 ? 4 : 8;
    numChannels = channels;
    numGroups = (channels + groupSize - 1) / groupSize;
    maximumBlockSize = maximumBlockSizeToUse;
    stages.clear();
    intermediate.clear();
    supported = ! designs.empty() && channels <= maximumChannels;

    const auto linesOf = [] (size_t count) { return std::vector<Line> (std::max (count, (size_t) 1), Line {}); };

    for (const auto& design : designs)
    {
        auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (design.transitionWidth,
                                                                                                         design.stopbandDecibels);
        // As the oversampler keeps them: both paths' coefficients in one list (the delayed path's
        // first section is its delay), the first half of it (rounded up) the direct path's.
        std::vector<float> coefficients;
        for (int i = 0; i < structure.directPath.size(); ++i)
            coefficients.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
        for (int i = 1; i < structure.delayedPath.size(); ++i)
            coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

        Stage stage;
        const auto direct = coefficients.size() - coefficients.size() / 2;
        stage.direct.assign (coefficients.begin(), coefficients.begin() + (std::ptrdiff_t) direct);
        stage.delayed.assign (coefficients.begin() + (std::ptrdiff_t) direct, coefficients.end());
        stage.state = linesOf (stage.direct.size() * numGroups);
        stage.previous = linesOf (numGroups);
        supported = supported && stage.direct.size() <= maximumSections;
        stages.push_back (std::move (stage));
    }

    // Stage s reads 2^(s + 1) x the host samples.
    for (size_t s = 0; s + 1 < stages.size(); ++s)
        intermediate.push_back (linesOf ((numGroups * groupSize * (maximumBlockSize << (s + 1)) + 15) / 16));

    silence.assign (maximumBlockSize << stages.size(), 0.0f);
    discard.assign (maximumBlockSize, 0.0f);

    // The delay line of the oversampler: whole part and fraction, the fraction kept at 0.618 or
    // above by borrowing a sample, and the Thiran coefficient of the fraction.
    delayed = fractionalDelay > 0.0f;
    auto delayInt = (int) std::floor (fractionalDelay);
    auto delayFrac = fractionalDelay - (float) delayInt;
    if (delayFrac < 0.618f && delayInt >= 1)
    {
        ++delayFrac;
        --delayInt;
    }
    alpha = (1.0f - delayFrac) / (1.0f + delayFrac);
    supported = supported && (! delayed || delayInt == 0);
    fractionInput = linesOf (numGroups);
    fractionOutput = linesOf (numGroups);

    delay = lowFrequencyDelay (stages) + (delayed ? (double) fractionalDelay : 0.0);
}

double HalfBandDownsampler::lowFrequencyDelay (const std::vector<Stage>& stagesToMeasure) noexcept
{
    // A section (a + z^-1) / (1 + a z^-1) at a stage's output rate delays 0 Hz by (1 - a) / (1 + a)
    // of its samples. The delayed path adds one input sample, half an output sample, before its
    // sections. Near 0 Hz both paths pass with unit gain, so their mean delays by the mean of
    // their delays. Stage s puts out 2^s samples per host sample.
    const auto sectionDelays = [] (const std::vector<float>& coefficients)
    {
        double sum = 0.0;
        for (const auto a : coefficients)
            sum += (1.0 - (double) a) / (1.0 + (double) a);
        return sum;
    };

    double total = 0.0;
    for (size_t s = 0; s < stagesToMeasure.size(); ++s)
    {
        const auto& stage = stagesToMeasure[s];
        const auto stageDelay = 0.5 * (sectionDelays (stage.direct) + 0.5 + sectionDelays (stage.delayed));
        total += stageDelay / (double) (1u << s);
    }
    return total;
}

bool HalfBandDownsampler::isAtRest() const noexcept
{
    const auto zero = [] (const std::vector<Line>& lines)
    {
        for (const auto& line : lines)
            for (const auto value : line.values)
                if (value != 0.0f)
                    return false;
        return true;
    };

    for (const auto& stage : stages)
        if (! zero (stage.state) || ! zero (stage.previous))
            return false;

    return zero (fractionInput) && zero (fractionOutput);
}

void HalfBandDownsampler::process (const juce::dsp::AudioBlock<float>& input, juce::dsp::AudioBlock<float>& output) noexcept
{
    jassert (supported && output.getNumChannels() <= numChannels && input.getNumChannels() >= output.getNumChannels());
    const auto channels = output.getNumChannels();
    const auto numOutput = output.getNumSamples();

    // Every section is linear: silence into zero states gives silence and keeps them zero.
    if (isAtRest() && isSilent (input.getSubBlock (0, numOutput << stages.size()), channels))
    {
        output.clear();
        return;
    }

    const float* readPointers[maximumChannels];
    float* writePointers[maximumChannels];

    for (size_t c = 0; c < numGroups * groupSize; ++c)
    {
        const auto real = c < channels;
        readPointers[c] = real ? input.getChannelPointer (c) : silence.data();
        writePointers[c] = real ? output.getChannelPointer (c) : discard.data();
    }

    // The first stage reads the channels, the last writes them; in between the groups' samples
    // stay lane by lane.
    for (size_t s = stages.size(); s-- > 0;)
        processStage (s, s + 1 == stages.size() ? readPointers : nullptr, s == 0 ? writePointers : nullptr, numOutput << s);
}

// Built for AVX2 and AVX-512 too (both paths of a group of four, or one path of eight, in one
// AVX register; both paths of eight in one AVX-512 register).
ORBO_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
void HalfBandDownsampler::processStage (size_t s, const float* const* channelsIn, float* const* channelsOut, size_t numOutput) noexcept
{
    auto& stage = stages[s];

    // Between stages a group's samples lie together, sample by sample: stage s reads
    // 2^(s + 1) x the host samples.
    const auto laneBuffer = [this] (size_t stageIndex, size_t group)
    {
        return intermediate[stageIndex].front().values + group * groupSize * (maximumBlockSize << (stageIndex + 1));
    };

    GroupView groups[maximumGroups];
    for (size_t g = 0; g < numGroups; ++g)
    {
        const auto first = g * groupSize;
        groups[g] = { channelsIn != nullptr ? channelsIn + first : nullptr,
                      channelsIn != nullptr ? nullptr : laneBuffer (s, g),
                      channelsOut != nullptr ? channelsOut + first : nullptr,
                      channelsOut != nullptr ? nullptr : laneBuffer (s - 1, g),
                      stage.state[g].values,
                      numGroups * 2 * maximumGroupSize,
                      stage.previous[g].values,
                      fractionInput[g].values,
                      fractionOutput[g].values };
    }

    const auto withFraction = s == 0 && delayed;
    if (groupSize == 4)
        runStage<4> (stage.direct, stage.delayed, groups, numGroups, numOutput, withFraction, alpha);
    else
        runStage<8> (stage.direct, stage.delayed, groups, numGroups, numOutput, withFraction, alpha);

    // The allpass states that decayed below 1e-8 become 0, as the oversampler keeps them.
    for (auto& line : stage.state)
        for (auto& value : line.values)
            juce::dsp::util::snapToZero (value);
}

} // namespace orbo::dsp
