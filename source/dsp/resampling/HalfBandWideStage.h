// The wide way down of one half-band stage, written once for every register width: included by
// HalfBandDownsampler.cpp once per width, inside the region compiled for that width's processor,
// after its `Wide` (the register, its halves and how a group's samples go in and out of it) and
// the width-independent WideGroup, allpassCascade and stageOutput.
// No include guard: every inclusion makes one width's copy.

/** The states of one group while a stage runs. */
template <size_t sections>
struct WideState
{
    Wide::Full s[sections];
    Wide::Half previous, fractionBefore, fractionY;
};

/** One output sample of a group's channels from their even (low half) and odd (high half)
    samples: the direct path runs in the low half and the delayed one in the high half of one
    register, each lane doing exactly what the narrow step does for its path, so both give the
    same bits. */
template <size_t sections>
forcedinline Wide::Half wideStep (Wide::Full evenAndOdd, const Wide::Full* a, WideState<sections>& state, bool withFraction,
                                  Wide::Half alpha) noexcept
{
    const auto x = allpassCascade (evenAndOdd, a, state.s, sections);
    return stageOutput (Wide::low (x), Wide::high (x), state.previous, Wide::broadcast (0.5f), withFraction, alpha, state.fractionBefore,
                        state.fractionY);
}

/** One stage of `groups` groups of channels whose two paths have `sections` sections each. The
    groups are independent recursions: run side by side, sample by sample, they keep the
    processor busy while each waits for its own previous sample. */
template <size_t sections, size_t groups, bool withFraction>
void downsampleWide (const float* coefficients, const WideGroup* group, size_t numOutput, float fraction) noexcept
{
    constexpr auto width = Wide::channels;

    Wide::Full a[sections];
    for (size_t n = 0; n < sections; ++n)
        a[n] = Wide::combine (Wide::broadcast (coefficients[n]), Wide::broadcast (coefficients[sections + n]));

    WideState<sections> state[groups];
    for (size_t g = 0; g < groups; ++g)
    {
        const auto* s = group[g].state;
        for (size_t n = 0; n < sections; ++n)
            state[g].s[n] = Wide::combine (Wide::loadHalf (s + n * group[g].stride), Wide::loadHalf (s + (sections + n) * group[g].stride));
        state[g].previous = Wide::loadHalf (group[g].delayed);
        state[g].fractionBefore = Wide::loadHalf (group[g].fractionInput);
        state[g].fractionY = Wide::loadHalf (group[g].fractionOutput);
    }
    const auto alpha = Wide::broadcast (fraction);

    // Four output samples at a time; the channels' samples transposed into sample order and
    // the results transposed back, those between stages read and written as they are.
    size_t i = 0;
    for (; i + 4 <= numOutput; i += 4)
    {
        Wide::Full x[groups][4];
        Wide::Half r[groups][4];
        for (size_t g = 0; g < groups; ++g)
        {
            if (group[g].lanesIn != nullptr)
                for (size_t k = 0; k < 4; ++k)
                    x[g][k] = Wide::loadFull (group[g].lanesIn + 2 * width * (i + k));
            else
                Wide::loadPairs (group[g].in, i, x[g]);
        }
        for (size_t k = 0; k < 4; ++k)
            for (size_t g = 0; g < groups; ++g)
                r[g][k] = wideStep<sections> (x[g][k], a, state[g], withFraction, alpha);
        for (size_t g = 0; g < groups; ++g)
        {
            if (group[g].lanesOut != nullptr)
                for (size_t k = 0; k < 4; ++k)
                    Wide::storeHalf (group[g].lanesOut + width * (i + k), r[g][k]);
            else
                Wide::storeOutputs (group[g].out, i, r[g]);
        }
    }

    for (; i < numOutput; ++i)
        for (size_t g = 0; g < groups; ++g)
        {
            Wide::Full x;
            if (group[g].lanesIn != nullptr)
            {
                x = Wide::loadFull (group[g].lanesIn + 2 * width * i);
            }
            else
            {
                alignas (64) float samples[2 * width];
                for (size_t c = 0; c < width; ++c)
                {
                    samples[c] = group[g].in[c][2 * i];
                    samples[width + c] = group[g].in[c][2 * i + 1];
                }
                x = Wide::loadFull (samples);
            }

            const auto r = wideStep<sections> (x, a, state[g], withFraction, alpha);
            if (group[g].lanesOut != nullptr)
            {
                Wide::storeHalf (group[g].lanesOut + width * i, r);
                continue;
            }
            alignas (32) float result[width];
            Wide::storeHalf (result, r);
            for (size_t c = 0; c < width; ++c)
                group[g].out[c][i] = result[c];
        }

    for (size_t g = 0; g < groups; ++g)
    {
        auto* s = group[g].state;
        for (size_t n = 0; n < sections; ++n)
        {
            Wide::storeHalf (s + n * group[g].stride, Wide::low (state[g].s[n]));
            Wide::storeHalf (s + (sections + n) * group[g].stride, Wide::high (state[g].s[n]));
        }
        Wide::storeHalf (group[g].delayed, state[g].previous);
        Wide::storeHalf (group[g].fractionInput, state[g].fractionBefore);
        Wide::storeHalf (group[g].fractionOutput, state[g].fractionY);
    }
}

/** The stage for every group, as many side by side as fill the processor's pipelines. */
template <size_t sections>
void downsampleWideGroups (const float* coefficients, const WideGroup* group, size_t numGroups, size_t numOutput, bool withFraction,
                           float fraction) noexcept
{
    // Three at a time, but two and two of four.
    for (size_t g = 0; g < numGroups;)
    {
        const auto remaining = numGroups - g;
        const auto together = remaining == 1 ? 1 : (remaining == 2 || remaining == 4 ? 2 : 3);
        if (together == 1)
            (withFraction ? downsampleWide<sections, 1, true> : downsampleWide<sections, 1, false>) (coefficients, group + g, numOutput, fraction);
        else if (together == 2)
            (withFraction ? downsampleWide<sections, 2, true> : downsampleWide<sections, 2, false>) (coefficients, group + g, numOutput, fraction);
        else
            (withFraction ? downsampleWide<sections, 3, true> : downsampleWide<sections, 3, false>) (coefficients, group + g, numOutput, fraction);
        g += (size_t) together;
    }
}

/** A stage whose paths have two or three sections each, the only ones taken wide. */
inline void downsampleWideStage (const float* coefficients, size_t sections, const WideGroup* group, size_t numGroups, size_t numOutput,
                                 bool withFraction, float fraction) noexcept
{
    if (sections == 3)
        downsampleWideGroups<3> (coefficients, group, numGroups, numOutput, withFraction, fraction);
    else
        downsampleWideGroups<2> (coefficients, group, numGroups, numOutput, withFraction, fraction);
}
