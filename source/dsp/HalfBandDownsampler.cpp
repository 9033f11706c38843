#include "dsp/HalfBandDownsampler.h"

#include "dsp/Silence.h"

// With GCC on x86-64 (and a build that does not assume AVX already, where JUCE's registers are
// wide themselves) a stage whose two paths have as many sections each runs both paths in one AVX
// register, when the processor has AVX.
#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__) && ! defined (__AVX__)
 #define ORBO_HALF_BAND_WIDE 1
 #include <immintrin.h>
 // The helpers that take wide registers are always inlined into the AVX code: no wide register is
 // ever passed in a call, whatever GCC's warning about that call convention says.
 #pragma GCC diagnostic ignored "-Wpsabi"
#else
 #define ORBO_HALF_BAND_WIDE 0
#endif

namespace orbo::dsp
{
namespace
{
    /** One cascade of first-order allpass sections, y = a x + s, s = x - a y, section by
        section; returns its output. Written once for every register it runs in (one path of
        four channels, or both paths of four channels side by side). */
    template <typename Vector>
    forcedinline Vector allpassCascade (Vector x, const Vector* a, Vector* s, size_t count) noexcept
    {
        for (size_t n = 0; n < count; ++n)
        {
            const auto y = a[n] * x + s[n];
            s[n] = x - a[n] * y;
            x = y;
        }
        return x;
    }

    /** A stage's output from its paths' outputs: (previous delayed + direct) / 2, then, where the
        latency needs it, the Thiran allpass y[n] = x[n - 1] + alpha (x[n] - y[n - 1]). */
    template <typename Vector>
    forcedinline Vector stageOutput (Vector direct, Vector delayed, Vector& previous, Vector half, bool withFraction, Vector alpha,
                                     Vector& fractionBefore, Vector& fractionY) noexcept
    {
        auto result = (previous + direct) * half;
        previous = delayed;
        if (withFraction)
        {
            fractionY = fractionBefore + alpha * (result - fractionY);
            fractionBefore = result;
            result = fractionY;
        }
        return result;
    }
}

#if defined (__SSE2__)
namespace
{
    /** The oversampled samples 2i .. 2i + 7 of four channels, transposed into sample order:
        pairs[2k] holds the even and pairs[2k + 1] the odd sample of output i + k, one channel
        per lane. */
    __attribute__ ((always_inline)) inline void loadSamplePairs (const float* const* in, size_t i, __m128 (&pairs)[8]) noexcept
    {
        for (size_t half = 0; half < 2; ++half)
        {
            auto* p = pairs + 4 * half;
            for (size_t lane = 0; lane < 4; ++lane)
                p[lane] = _mm_loadu_ps (in[lane] + 2 * i + 4 * half);
            _MM_TRANSPOSE4_PS (p[0], p[1], p[2], p[3]);
        }
    }

    /** Outputs i .. i + 3 (r0 .. r3, one channel per lane) transposed back into the four channels. */
    __attribute__ ((always_inline)) inline void storeSamples (float* const* out, size_t i, __m128 r0, __m128 r1, __m128 r2, __m128 r3) noexcept
    {
        _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
        _mm_storeu_ps (out[0] + i, r0);
        _mm_storeu_ps (out[1] + i, r1);
        _mm_storeu_ps (out[2] + i, r2);
        _mm_storeu_ps (out[3] + i, r3);
    }
}
#endif

#if ORBO_HALF_BAND_WIDE
namespace
{
    /** What the wide way down keeps of one group of four channels in one stage: where it reads and
        writes (four channels, or a buffer of the samples lane by lane) and its states, each a
        float[4] of the narrow way (sections' states [section][lane]). */
    struct WideGroup
    {
        const float* const* in;
        const float* lanesIn;
        float* const* out;
        float* lanesOut;
        float* state;
        float* delayed;
        float* fractionInput;
        float* fractionOutput;
    };

    /** The oversampled samples 2i .. 2i + 7 of four channels, transposed into sample order:
        pairs[k] holds the even samples of output i + k in its low half and the odd ones in its
        high half, one channel per lane of each half. */
    __attribute__ ((target ("avx"), always_inline)) inline void loadWidePairs (const float* const* in, size_t i, __m256 (&pairs)[4]) noexcept
    {
        // each channel: e0 o0 e1 o1 | e2 o2 e3 o3
        const auto c0 = _mm256_loadu_ps (in[0] + 2 * i), c1 = _mm256_loadu_ps (in[1] + 2 * i);
        const auto c2 = _mm256_loadu_ps (in[2] + 2 * i), c3 = _mm256_loadu_ps (in[3] + 2 * i);
        const auto t0 = _mm256_unpacklo_ps (c0, c1), t1 = _mm256_unpackhi_ps (c0, c1);
        const auto t2 = _mm256_unpacklo_ps (c2, c3), t3 = _mm256_unpackhi_ps (c2, c3);
        const auto even02 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), odd02 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const auto even13 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), odd13 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
        pairs[0] = _mm256_permute2f128_ps (even02, odd02, 0x20);
        pairs[1] = _mm256_permute2f128_ps (even13, odd13, 0x20);
        pairs[2] = _mm256_permute2f128_ps (even02, odd02, 0x31);
        pairs[3] = _mm256_permute2f128_ps (even13, odd13, 0x31);
    }

    /** The states of one group while a stage runs. */
    template <size_t sections>
    struct WideState
    {
        __m256 s[sections];
        __m128 previous, fractionBefore, fractionY;
    };

    /** One output sample of four channels from their even (lanes 0-3) and odd (lanes 4-7)
        samples: the direct path runs in the low half and the delayed one in the high half of one
        register, each lane doing exactly what the narrow step does for its path, so both give the
        same bits. */
    template <size_t sections>
    __attribute__ ((target ("avx"), always_inline)) inline __m128 wideStep (__m256 evenAndOdd, const __m256* a, WideState<sections>& state,
                                                                            bool withFraction, __m128 alpha) noexcept
    {
        const auto x = allpassCascade (evenAndOdd, a, state.s, sections);
        return stageOutput (_mm256_castps256_ps128 (x), _mm256_extractf128_ps (x, 1), state.previous, _mm_set1_ps (0.5f), withFraction,
                            alpha, state.fractionBefore, state.fractionY);
    }

    /** One stage of `groups` groups of four channels whose two paths have `sections` sections
        each. The groups are independent recursions: run side by side, sample by sample, they keep
        the processor busy while each waits for its own previous sample. */
    template <size_t sections, size_t groups, bool withFraction>
    __attribute__ ((target ("avx"))) void downsampleWide (const float* coefficients, const WideGroup* group, size_t numOutput,
                                                          float fraction) noexcept
    {
        __m256 a[sections];
        for (size_t n = 0; n < sections; ++n)
            a[n] = _mm256_set_m128 (_mm_set1_ps (coefficients[sections + n]), _mm_set1_ps (coefficients[n]));

        WideState<sections> state[groups];
        for (size_t g = 0; g < groups; ++g)
        {
            for (size_t n = 0; n < sections; ++n)
                state[g].s[n] = _mm256_set_m128 (_mm_loadu_ps (group[g].state + 4 * (sections + n)), _mm_loadu_ps (group[g].state + 4 * n));
            state[g].previous = _mm_loadu_ps (group[g].delayed);
            state[g].fractionBefore = _mm_loadu_ps (group[g].fractionInput);
            state[g].fractionY = _mm_loadu_ps (group[g].fractionOutput);
        }
        const auto alpha = _mm_set1_ps (fraction);

        // Four output samples at a time; the channels' samples transposed into sample order and
        // the results transposed back, those between stages read and written as they are.
        size_t i = 0;
        for (; i + 4 <= numOutput; i += 4)
        {
            __m256 x[groups][4];
            __m128 r[groups][4];
            for (size_t g = 0; g < groups; ++g)
            {
                if (group[g].lanesIn != nullptr)
                    for (size_t k = 0; k < 4; ++k)
                        x[g][k] = _mm256_load_ps (group[g].lanesIn + 8 * (i + k));
                else
                    loadWidePairs (group[g].in, i, x[g]);
            }
            for (size_t k = 0; k < 4; ++k)
                for (size_t g = 0; g < groups; ++g)
                    r[g][k] = wideStep<sections> (x[g][k], a, state[g], withFraction, alpha);
            for (size_t g = 0; g < groups; ++g)
            {
                if (group[g].lanesOut != nullptr)
                    for (size_t k = 0; k < 4; ++k)
                        _mm_store_ps (group[g].lanesOut + 4 * (i + k), r[g][k]);
                else
                    storeSamples (group[g].out, i, r[g][0], r[g][1], r[g][2], r[g][3]);
            }
        }

        for (; i < numOutput; ++i)
            for (size_t g = 0; g < groups; ++g)
            {
                const auto* const* in = group[g].in;
                const auto x = group[g].lanesIn != nullptr ? _mm256_load_ps (group[g].lanesIn + 8 * i)
                                                           : _mm256_setr_ps (in[0][2 * i], in[1][2 * i], in[2][2 * i], in[3][2 * i],
                                                                             in[0][2 * i + 1], in[1][2 * i + 1], in[2][2 * i + 1], in[3][2 * i + 1]);
                const auto r = wideStep<sections> (x, a, state[g], withFraction, alpha);
                if (group[g].lanesOut != nullptr)
                {
                    _mm_store_ps (group[g].lanesOut + 4 * i, r);
                    continue;
                }
                alignas (16) float result[4];
                _mm_store_ps (result, r);
                for (size_t lane = 0; lane < 4; ++lane)
                    group[g].out[lane][i] = result[lane];
            }

        for (size_t g = 0; g < groups; ++g)
        {
            for (size_t n = 0; n < sections; ++n)
            {
                _mm_storeu_ps (group[g].state + 4 * n, _mm256_castps256_ps128 (state[g].s[n]));
                _mm_storeu_ps (group[g].state + 4 * (sections + n), _mm256_extractf128_ps (state[g].s[n], 1));
            }
            _mm_storeu_ps (group[g].delayed, state[g].previous);
            _mm_storeu_ps (group[g].fractionInput, state[g].fractionBefore);
            _mm_storeu_ps (group[g].fractionOutput, state[g].fractionY);
        }
    }

    /** The stage for every group, as many side by side as fill the processor's pipelines. */
    template <size_t sections>
    __attribute__ ((target ("avx"))) void downsampleWideGroups (const float* coefficients, const WideGroup* group, size_t numGroups,
                                                                size_t numOutput, bool withFraction, float fraction) noexcept
    {
        // Three at a time (the five stereo outputs fill three groups), but two and two of four.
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

    /** Whether the processor (and the system) has AVX; settled once, when the library loads. */
    const bool processorHasAvx = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx") != 0;
    }();
}
#endif

void HalfBandDownsampler::prepare (const std::vector<StageDesign>& designs, size_t channels, size_t maximumBlockSize, float fractionalDelay,
                                   bool allowWideRegisters)
{
   #if ORBO_HALF_BAND_WIDE
    wideRegisters = allowWideRegisters && processorHasAvx && lanes == 4;
   #else
    wideRegisters = false;
    juce::ignoreUnused (allowWideRegisters);
   #endif
    numChannels = channels;
    numGroups = (channels + lanes - 1) / lanes;
    stages.clear();
    intermediate.clear();
    supported = ! designs.empty();

    for (const auto& design : designs)
    {
        auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (design.transitionWidth,
                                                                                                         design.stopbandDecibels);
        Stage stage;
        for (int i = 0; i < structure.directPath.size(); ++i)
            stage.coefficients.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
        for (int i = 1; i < structure.delayedPath.size(); ++i)
            stage.coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

        const auto numSections = stage.coefficients.size();
        stage.directSections = numSections - numSections / 2;
        stage.state.assign (numGroups * numSections, Register::expand (0.0f));
        stage.delayed.assign (numGroups, Register::expand (0.0f));
        supported = supported && numSections <= maximumSections;
        stages.push_back (std::move (stage));
    }

    // Stage s reads 2^(s + 1) x the host samples.
    for (size_t s = 0; s + 1 < stages.size(); ++s)
        intermediate.emplace_back (numGroups * (maximumBlockSize << s), SamplePair { Register::expand (0.0f), Register::expand (0.0f) });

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
    fractionInput.assign (numGroups, Register::expand (0.0f));
    fractionOutput.assign (numGroups, Register::expand (0.0f));
}

bool HalfBandDownsampler::isAtRest() const noexcept
{
    const auto zero = [] (const std::vector<Register>& registers)
    {
        for (const auto& r : registers)
            for (size_t lane = 0; lane < lanes; ++lane)
                if (r.get (lane) != 0.0f)
                    return false;
        return true;
    };

    for (const auto& stage : stages)
        if (! zero (stage.state) || ! zero (stage.delayed))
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

    const float* readPointers[64];
    float* writePointers[64];
    const auto numPointers = numGroups * lanes;
    jassert (numPointers <= 64);

    for (size_t c = 0; c < numPointers; ++c)
    {
        const auto real = c < channels;
        readPointers[c] = real ? input.getChannelPointer (c) : silence.data();
        writePointers[c] = real ? output.getChannelPointer (c) : discard.data();
    }

    // The first stage reads the channels, the last writes them; in between the groups' samples
    // stay lane by lane.
    GroupSignals groups[64 / lanes];

    for (size_t s = stages.size(); s-- > 0;)
    {
        const auto outputSamples = numOutput << s;

        for (size_t group = 0; group < numGroups; ++group)
        {
            auto& signals = groups[group];
            const auto intermediateOf = [&] (size_t stage)
            {
                const auto pairs = intermediate[stage].size() / numGroups;
                return reinterpret_cast<float*> (intermediate[stage].data() + group * pairs);
            };
            signals = {};

            if (s + 1 == stages.size())
                signals.channelsIn = readPointers + group * lanes;
            else
                signals.lanesIn = intermediateOf (s);

            if (s == 0)
                signals.channelsOut = writePointers + group * lanes;
            else
                signals.lanesOut = intermediateOf (s - 1);
        }

        processStage (stages[s], groups, outputSamples, s == 0);
    }
}

template <size_t fixedDirect, size_t fixedSections>
void HalfBandDownsampler::processGroups (Stage& stage, const GroupSignals* groups, size_t numOutput, bool withFraction) noexcept
{
    // Known section counts let the compiler keep every state in a register.
    const auto numSections = fixedSections > 0 ? fixedSections : stage.coefficients.size();
    const auto direct = fixedSections > 0 ? fixedDirect : stage.directSections;
    const auto half = Register::expand (0.5f);
    const auto fraction = Register::expand (alpha);

    Register coefficients[fixedSections > 0 ? fixedSections : maximumSections];
    for (size_t n = 0; n < numSections; ++n)
        coefficients[n] = Register::expand (stage.coefficients[n]);

    for (size_t group = 0; group < numGroups; ++group)
    {
        const auto& signals = groups[group];
        const auto* const* in = signals.channelsIn;
        auto* const* out = signals.channelsOut;
        auto* state = stage.state.data() + group * numSections;

        Register s[fixedSections > 0 ? fixedSections : maximumSections];
        for (size_t n = 0; n < numSections; ++n)
            s[n] = state[n];
        auto previous = stage.delayed[group];
        auto fractionBefore = fractionInput[group], fractionY = fractionOutput[group];

        // One output sample of every lane from its even and odd input samples.
        const auto step = [&] (Register even, Register odd) noexcept
        {
            // the direct path on the even sample, the delayed path on the odd one
            const auto directOut = allpassCascade (even, coefficients, s, direct);
            const auto delayedOut = allpassCascade (odd, coefficients + direct, s + direct, numSections - direct);
            return stageOutput (directOut, delayedOut, previous, half, withFraction, fraction, fractionBefore, fractionY);
        };

        size_t i = 0;

       #if defined (__SSE2__)
        // Four output samples at a time: the lanes' inputs transposed into sample order, and the
        // results transposed back, instead of gathering and scattering sample by sample.
        if constexpr (lanes == 4)
        {
            for (; i + 4 <= numOutput; i += 4)
            {
                __m128 x[8];
                if (in != nullptr)
                    loadSamplePairs (in, i, x);
                else
                    for (size_t k = 0; k < 8; ++k)
                        x[k] = _mm_load_ps (signals.lanesIn + 4 * (2 * i + k));

                const __m128 r[4] { step (Register::fromNative (x[0]), Register::fromNative (x[1])).value,
                                    step (Register::fromNative (x[2]), Register::fromNative (x[3])).value,
                                    step (Register::fromNative (x[4]), Register::fromNative (x[5])).value,
                                    step (Register::fromNative (x[6]), Register::fromNative (x[7])).value };
                if (out != nullptr)
                    storeSamples (out, i, r[0], r[1], r[2], r[3]);
                else
                    for (size_t k = 0; k < 4; ++k)
                        _mm_store_ps (signals.lanesOut + 4 * (i + k), r[k]);
            }
        }
       #endif

        alignas (16) float even[lanes], odd[lanes], result[lanes];

        for (; i < numOutput; ++i)
        {
            if (in != nullptr)
                for (size_t lane = 0; lane < lanes; ++lane)
                {
                    even[lane] = in[lane][i << 1];
                    odd[lane] = in[lane][(i << 1) + 1];
                }

            const auto r = in != nullptr ? step (Register::fromRawArray (even), Register::fromRawArray (odd))
                                         : step (Register::fromRawArray (signals.lanesIn + 2 * lanes * i),
                                                 Register::fromRawArray (signals.lanesIn + 2 * lanes * i + lanes));

            if (out == nullptr)
            {
                r.copyToRawArray (signals.lanesOut + lanes * i);
                continue;
            }

            r.copyToRawArray (result);
            for (size_t lane = 0; lane < lanes; ++lane)
                out[lane][i] = result[lane];
        }

        for (size_t n = 0; n < numSections; ++n)
            state[n] = s[n];
        stage.delayed[group] = previous;

        if (withFraction)
        {
            fractionInput[group] = fractionBefore;
            fractionOutput[group] = fractionY;
        }
    }
}

void HalfBandDownsampler::processStage (Stage& stage, const GroupSignals* groups, size_t numOutput, bool lastStage) noexcept
{
    const auto withFraction = lastStage && delayed;

   #if ORBO_HALF_BAND_WIDE
    const auto sections = stage.directSections;
    if (wideRegisters && (sections == 3 || sections == 2) && stage.coefficients.size() == 2 * sections)
    {
        WideGroup wide[64 / lanes];
        for (size_t group = 0; group < numGroups; ++group)
            wide[group] = { groups[group].channelsIn, groups[group].lanesIn, groups[group].channelsOut, groups[group].lanesOut,
                            reinterpret_cast<float*> (stage.state.data() + group * 2 * sections),
                            reinterpret_cast<float*> (&stage.delayed[group]), reinterpret_cast<float*> (&fractionInput[group]),
                            reinterpret_cast<float*> (&fractionOutput[group]) };
        if (sections == 3)
            downsampleWideGroups<3> (stage.coefficients.data(), wide, numGroups, numOutput, withFraction, alpha);
        else
            downsampleWideGroups<2> (stage.coefficients.data(), wide, numGroups, numOutput, withFraction, alpha);
    }
    else
   #endif
    // The synthesis' designs have three and three sections at the host rate and two and two above.
    if (stage.directSections == 3 && stage.coefficients.size() == 6)
        processGroups<3, 6> (stage, groups, numOutput, withFraction);
    else if (stage.directSections == 2 && stage.coefficients.size() == 4)
        processGroups<2, 4> (stage, groups, numOutput, withFraction);
    else
        processGroups<0, 0> (stage, groups, numOutput, withFraction);

    // The allpass states that decayed below 1e-8 become 0, as the oversampler keeps them (read as
    // plain floats: a register's lanes read and written one by one stall on every store).
    auto* values = reinterpret_cast<float*> (stage.state.data());
    for (size_t n = 0; n < stage.state.size() * lanes; ++n)
        juce::dsp::util::snapToZero (values[n]);
}

} // namespace orbo::dsp
