#include "dsp/resampling/HalfBandDownsampler.h"

#include "dsp/Silence.h"

// With GCC on x86-64 (and a build that does not assume AVX already, where JUCE's registers are
// wide themselves) a stage whose two paths have as many sections each runs both paths in one AVX
// or AVX-512 register, when the processor has them: the same stage compiled once for each.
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
        four channels, or both paths of four or eight channels side by side). */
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
    /** What the wide way down keeps of one group of channels in one stage: where it reads and
        writes (the channels, or a buffer of the samples lane by lane) and, from the group's first
        channel on, its states: the sections' [section][channel] with `stride` floats per section,
        the delayed path's previous output and the Thiran's input and output. */
    struct WideGroup
    {
        const float* const* in;
        const float* lanesIn;
        float* const* out;
        float* lanesOut;
        float* state;
        size_t stride;
        float* delayed;
        float* fractionInput;
        float* fractionOutput;
    };
}

 #pragma GCC push_options
 #pragma GCC target ("avx")
namespace
{
namespace avx
{
    /** Four channels per group, both paths in one 256-bit register: the even samples (direct
        path) in the low half, the odd ones (delayed path) in the high half. */
    struct Wide
    {
        using Full = __m256;
        using Half = __m128;
        static constexpr size_t channels = 4;

        static forcedinline Half low (Full x) noexcept { return _mm256_castps256_ps128 (x); }
        static forcedinline Half high (Full x) noexcept { return _mm256_extractf128_ps (x, 1); }
        static forcedinline Full combine (Half lowHalf, Half highHalf) noexcept { return _mm256_set_m128 (highHalf, lowHalf); }
        static forcedinline Half broadcast (float x) noexcept { return _mm_set1_ps (x); }
        static forcedinline Half loadHalf (const float* p) noexcept { return _mm_loadu_ps (p); }
        static forcedinline void storeHalf (float* p, Half x) noexcept { _mm_storeu_ps (p, x); }
        static forcedinline Full loadFull (const float* p) noexcept { return _mm256_loadu_ps (p); }

        /** The oversampled samples 2i .. 2i + 7 of four channels, transposed into sample order:
            pairs[k] holds the even samples of output i + k in its low half and the odd ones in
            its high half, one channel per lane of each half. */
        static forcedinline void loadPairs (const float* const* in, size_t i, Full (&pairs)[4]) noexcept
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

        /** Outputs i .. i + 3 (one channel per lane) transposed back into the four channels. */
        static forcedinline void storeOutputs (float* const* out, size_t i, const Half (&r)[4]) noexcept
        {
            storeSamples (out, i, r[0], r[1], r[2], r[3]);
        }
    };

    #include "dsp/resampling/HalfBandWideStage.h"
} // namespace avx
} // namespace
 #pragma GCC pop_options

 #pragma GCC push_options
 #pragma GCC target ("avx512f,avx512vl")
 // GCC 12's AVX-512 intrinsics read a deliberately undefined register where no lane is kept from
 // it, which its flow analysis reports when they are inlined here.
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wuninitialized"
 #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
namespace
{
namespace avx512
{
    /** Eight channels per group, both paths in one 512-bit register: the even samples (direct
        path) in the low half, the odd ones (delayed path) in the high half. */
    struct Wide
    {
        using Full = __m512;
        using Half = __m256;
        static constexpr size_t channels = 8;

        static forcedinline Half low (Full x) noexcept { return _mm512_castps512_ps256 (x); }
        static forcedinline Half high (Full x) noexcept { return _mm256_castpd_ps (_mm512_extractf64x4_pd (_mm512_castps_pd (x), 1)); }
        static forcedinline Full combine (Half lowHalf, Half highHalf) noexcept
        {
            return _mm512_castpd_ps (_mm512_insertf64x4 (_mm512_castps_pd (_mm512_castps256_ps512 (lowHalf)), _mm256_castps_pd (highHalf), 1));
        }
        static forcedinline Half broadcast (float x) noexcept { return _mm256_set1_ps (x); }
        static forcedinline Half loadHalf (const float* p) noexcept { return _mm256_loadu_ps (p); }
        static forcedinline void storeHalf (float* p, Half x) noexcept { _mm256_storeu_ps (p, x); }
        static forcedinline Full loadFull (const float* p) noexcept { return _mm512_loadu_ps (p); }

        /** The oversampled samples 2i .. 2i + 7 of eight channels, transposed into sample order:
            pairs[k] holds the even samples of output i + k in its low half and the odd ones in
            its high half, one channel per lane of each half. */
        static forcedinline void loadPairs (const float* const* in, size_t i, Full (&pairs)[4]) noexcept
        {
            // c[j]: channel j's e0 o0 e1 o1 | e2 o2 e3 o3, then channel j + 4's, in 128-bit quarters;
            // each quarter is then transposed as the four-channel way does it.
            Full c[4];
            for (size_t j = 0; j < 4; ++j)
                c[j] = combine (_mm256_loadu_ps (in[j] + 2 * i), _mm256_loadu_ps (in[j + 4] + 2 * i));
            const auto t0 = _mm512_unpacklo_ps (c[0], c[1]), t1 = _mm512_unpackhi_ps (c[0], c[1]);
            const auto t2 = _mm512_unpacklo_ps (c[2], c[3]), t3 = _mm512_unpackhi_ps (c[2], c[3]);
            // quarters: outputs 0 and 2 of channels 0-3, then of channels 4-7
            const auto even02 = _mm512_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), odd02 = _mm512_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
            const auto even13 = _mm512_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), odd13 = _mm512_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
            pairs[0] = _mm512_shuffle_f32x4 (even02, odd02, _MM_SHUFFLE (2, 0, 2, 0));
            pairs[1] = _mm512_shuffle_f32x4 (even13, odd13, _MM_SHUFFLE (2, 0, 2, 0));
            pairs[2] = _mm512_shuffle_f32x4 (even02, odd02, _MM_SHUFFLE (3, 1, 3, 1));
            pairs[3] = _mm512_shuffle_f32x4 (even13, odd13, _MM_SHUFFLE (3, 1, 3, 1));
        }

        /** Outputs i .. i + 3 (one channel per lane) transposed back into the eight channels. */
        static forcedinline void storeOutputs (float* const* out, size_t i, const Half (&r)[4]) noexcept
        {
            const auto t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
            const auto t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
            // channel j in the low half, channel j + 4 in the high half
            const Half channels[4] { _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2)),
                                     _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2)) };
            for (size_t j = 0; j < 4; ++j)
            {
                _mm_storeu_ps (out[j] + i, _mm256_castps256_ps128 (channels[j]));
                _mm_storeu_ps (out[j + 4] + i, _mm256_extractf128_ps (channels[j], 1));
            }
        }
    };

    #include "dsp/resampling/HalfBandWideStage.h"
} // namespace avx512
} // namespace
 #pragma GCC diagnostic pop
 #pragma GCC pop_options

namespace
{
    /** The wide registers the processor (and the system) has; settled once, when the library
        loads. */
    const bool processorHasAvx = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx") != 0;
    }();

    const bool processorHasAvx512 = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512vl") != 0;
    }();
}
#endif

void HalfBandDownsampler::prepare (const std::vector<StageDesign>& designs, size_t channels, size_t maximumBlockSizeToUse,
                                   float fractionalDelay, Registers widest)
{
   #if ORBO_HALF_BAND_WIDE
    // Groups of eight only where they save registers: up to four channels, one group of four
    // waits less for each sample than one of eight.
    const auto avx512 = widest == Registers::avx512 && processorHasAvx512 && channels > 4;
    wide = lanes == 4 && (avx512 || (widest != Registers::narrow && processorHasAvx));
    groupSize = avx512 ? 8 : 4;
   #else
    wide = false;
    groupSize = lanes;
    juce::ignoreUnused (widest);
   #endif
    numChannels = channels;
    maximumBlockSize = maximumBlockSizeToUse;
    numLanes = (channels + 7) / 8 * 8;
    stages.clear();
    intermediate.clear();
    supported = ! designs.empty() && numLanes <= maximumLanes;

    const auto linesOf = [] (size_t numFloats) { return std::vector<Line> (std::max ((numFloats + 15) / 16, (size_t) 1), Line {}); };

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
        stage.state = linesOf (numSections * numLanes);
        stage.delayed = linesOf (numLanes);
        supported = supported && numSections <= maximumSections;
        stages.push_back (std::move (stage));
    }

    // The wide registers take stages of two or three sections per path; the stages share one
    // grouping of the channels, since the samples between them stay as the groups hold them.
    for (const auto& stage : stages)
        wide = wide && (stage.directSections == 2 || stage.directSections == 3) && stage.coefficients.size() == 2 * stage.directSections;
    if (! wide)
        groupSize = lanes;

    // Stage s reads 2^(s + 1) x the host samples.
    for (size_t s = 0; s + 1 < stages.size(); ++s)
        intermediate.push_back (linesOf (numLanes * (maximumBlockSize << (s + 1))));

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
    fractionInput = linesOf (numLanes);
    fractionOutput = linesOf (numLanes);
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

    const float* readPointers[maximumLanes];
    float* writePointers[maximumLanes];

    for (size_t c = 0; c < numLanes; ++c)
    {
        const auto real = c < channels;
        readPointers[c] = real ? input.getChannelPointer (c) : silence.data();
        writePointers[c] = real ? output.getChannelPointer (c) : discard.data();
    }

    // The first stage reads the channels, the last writes them; in between the groups' samples
    // stay lane by lane, each group's from its first channel's share of the buffer on.
    GroupSignals groups[maximumLanes / 4];
    const auto numGroups = (numChannels + groupSize - 1) / groupSize;

    for (size_t s = stages.size(); s-- > 0;)
    {
        const auto outputSamples = numOutput << s;

        for (size_t group = 0; group < numGroups; ++group)
        {
            auto& signals = groups[group];
            const auto firstChannel = group * groupSize;
            const auto intermediateOf = [&] (size_t stage)
            {
                return floats (intermediate[stage]) + firstChannel * (maximumBlockSize << (stage + 1));
            };
            signals = {};
            signals.firstChannel = firstChannel;

            if (s + 1 == stages.size())
                signals.channelsIn = readPointers + firstChannel;
            else
                signals.lanesIn = intermediateOf (s);

            if (s == 0)
                signals.channelsOut = writePointers + firstChannel;
            else
                signals.lanesOut = intermediateOf (s - 1);
        }

        processStage (stages[s], groups, numGroups, outputSamples, s == 0);
    }
}

template <size_t fixedDirect, size_t fixedSections>
void HalfBandDownsampler::processGroups (Stage& stage, const GroupSignals* groups, size_t numGroups, size_t numOutput,
                                         bool withFraction) noexcept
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
        auto* state = floats (stage.state) + signals.firstChannel;
        auto* previousDelayed = floats (stage.delayed) + signals.firstChannel;
        auto* thiranInput = floats (fractionInput) + signals.firstChannel;
        auto* thiranOutput = floats (fractionOutput) + signals.firstChannel;

        Register s[fixedSections > 0 ? fixedSections : maximumSections];
        for (size_t n = 0; n < numSections; ++n)
            s[n] = Register::fromRawArray (state + n * numLanes);
        auto previous = Register::fromRawArray (previousDelayed);
        auto fractionBefore = Register::fromRawArray (thiranInput), fractionY = Register::fromRawArray (thiranOutput);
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
            s[n].copyToRawArray (state + n * numLanes);
        previous.copyToRawArray (previousDelayed);

        if (withFraction)
        {
            fractionBefore.copyToRawArray (thiranInput);
            fractionY.copyToRawArray (thiranOutput);
        }
    }
}

void HalfBandDownsampler::processStage (Stage& stage, const GroupSignals* groups, size_t numGroups, size_t numOutput, bool lastStage) noexcept
{
    const auto withFraction = lastStage && delayed;

   #if ORBO_HALF_BAND_WIDE
    if (wide)
    {
        WideGroup wideGroups[maximumLanes / 4];
        for (size_t group = 0; group < numGroups; ++group)
        {
            const auto first = groups[group].firstChannel;
            wideGroups[group] = { groups[group].channelsIn, groups[group].lanesIn, groups[group].channelsOut, groups[group].lanesOut,
                                  floats (stage.state) + first, numLanes, floats (stage.delayed) + first, floats (fractionInput) + first,
                                  floats (fractionOutput) + first };
        }
        (groupSize == 8 ? avx512::downsampleWideStage : avx::downsampleWideStage) (stage.coefficients.data(), stage.directSections, wideGroups, numGroups,
                                                                                   numOutput, withFraction, alpha);
    }
    else
   #endif
    // The synthesis' designs have three and three sections at the host rate and two and two above.
    if (stage.directSections == 3 && stage.coefficients.size() == 6)
        processGroups<3, 6> (stage, groups, numGroups, numOutput, withFraction);
    else if (stage.directSections == 2 && stage.coefficients.size() == 4)
        processGroups<2, 4> (stage, groups, numGroups, numOutput, withFraction);
    else
        processGroups<0, 0> (stage, groups, numGroups, numOutput, withFraction);

    // The allpass states that decayed below 1e-8 become 0, as the oversampler keeps them (read as
    // plain floats: a register's lanes read and written one by one stall on every store).
    auto* values = floats (stage.state);
    for (size_t n = 0; n < stage.state.size() * 16; ++n)
        juce::dsp::util::snapToZero (values[n]);
}

} // namespace orbo::dsp
