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
    /** What the wide way down keeps of one stage: its coefficients and the states of one group of
        four channels, each a float[4] of the narrow way (sections' states [section][lane]). */
    struct WideStage
    {
        const float* coefficients; // direct path first, then the delayed path
        float* state;
        float* delayed;
        float* fractionInput;
        float* fractionOutput;
    };

    /** One output sample of four channels from their even and odd samples, the direct path in
        lanes 0-3 and the delayed one in lanes 4-7 of one register: each lane does exactly what
        the narrow step does for its path, so both give the same bits. */
    template <size_t sections>
    __attribute__ ((target ("avx"), always_inline)) inline __m128 wideStep (__m128 even, __m128 odd, const __m256* a, __m256* s, __m128& previous,
                                                                            bool withFraction, __m128 alpha, __m128& fractionBefore, __m128& fractionY) noexcept
    {
        const auto x = allpassCascade (_mm256_set_m128 (odd, even), a, s, sections);
        return stageOutput (_mm256_castps256_ps128 (x), _mm256_extractf128_ps (x, 1), previous, _mm_set1_ps (0.5f), withFraction, alpha,
                            fractionBefore, fractionY);
    }

    /** One stage of four channels (in[0..3], out[0..3]) whose two paths have `sections` sections each. */
    template <size_t sections>
    __attribute__ ((target ("avx"))) void downsampleWide (const WideStage& stage, const float* const* in, float* const* out, size_t numOutput,
                                                          bool withFraction, float fraction) noexcept
    {
        __m256 a[sections], s[sections];
        for (size_t n = 0; n < sections; ++n)
        {
            a[n] = _mm256_set_m128 (_mm_set1_ps (stage.coefficients[sections + n]), _mm_set1_ps (stage.coefficients[n]));
            s[n] = _mm256_set_m128 (_mm_loadu_ps (stage.state + 4 * (sections + n)), _mm_loadu_ps (stage.state + 4 * n));
        }
        auto previous = _mm_loadu_ps (stage.delayed);
        auto fractionBefore = _mm_loadu_ps (stage.fractionInput), fractionY = _mm_loadu_ps (stage.fractionOutput);
        const auto alpha = _mm_set1_ps (fraction);
       #define ORBO_WIDE_STEP(even, odd) wideStep<sections> (even, odd, a, s, previous, withFraction, alpha, fractionBefore, fractionY)

        // Four output samples at a time, the lanes' inputs transposed into sample order and the
        // results transposed back.
        size_t i = 0;
        for (; i + 4 <= numOutput; i += 4)
        {
            __m128 x[8];
            loadSamplePairs (in, i, x);
            const auto r0 = ORBO_WIDE_STEP (x[0], x[1]), r1 = ORBO_WIDE_STEP (x[2], x[3]);
            const auto r2 = ORBO_WIDE_STEP (x[4], x[5]), r3 = ORBO_WIDE_STEP (x[6], x[7]);
            storeSamples (out, i, r0, r1, r2, r3);
        }

        for (; i < numOutput; ++i)
        {
            const auto r = ORBO_WIDE_STEP (_mm_setr_ps (in[0][2 * i], in[1][2 * i], in[2][2 * i], in[3][2 * i]),
                                           _mm_setr_ps (in[0][2 * i + 1], in[1][2 * i + 1], in[2][2 * i + 1], in[3][2 * i + 1]));
            alignas (16) float result[4];
            _mm_store_ps (result, r);
            for (size_t lane = 0; lane < 4; ++lane)
                out[lane][i] = result[lane];
        }
       #undef ORBO_WIDE_STEP

        for (size_t n = 0; n < sections; ++n)
        {
            _mm_storeu_ps (stage.state + 4 * n, _mm256_castps256_ps128 (s[n]));
            _mm_storeu_ps (stage.state + 4 * (sections + n), _mm256_extractf128_ps (s[n], 1));
        }
        _mm_storeu_ps (stage.delayed, previous);
        _mm_storeu_ps (stage.fractionInput, fractionBefore);
        _mm_storeu_ps (stage.fractionOutput, fractionY);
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
        intermediate.emplace_back ((int) channels, (int) (maximumBlockSize << (s + 1)));

    const auto longest = maximumBlockSize << stages.size();
    silence.assign (longest, 0.0f);
    discard.assign (longest, 0.0f);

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

    for (size_t s = stages.size(); s-- > 0;)
    {
        const auto outputSamples = numOutput << s;

        for (size_t c = 0; c < numPointers; ++c)
        {
            const auto real = c < channels;
            readPointers[c] = ! real ? silence.data()
                                     : (s + 1 == stages.size() ? input.getChannelPointer (c) : intermediate[s].getReadPointer ((int) c));
            writePointers[c] = ! real ? discard.data()
                                      : (s == 0 ? output.getChannelPointer (c) : intermediate[s - 1].getWritePointer ((int) c));
        }

        processStage (stages[s], readPointers, writePointers, outputSamples, s == 0);
    }
}

template <size_t fixedDirect, size_t fixedSections>
void HalfBandDownsampler::processGroups (Stage& stage, const float* const* input, float* const* output, size_t numOutput,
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
        const auto* const* in = input + group * lanes;
        auto* const* out = output + group * lanes;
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
                loadSamplePairs (in, i, x);
                const auto r0 = step (Register::fromNative (x[0]), Register::fromNative (x[1])).value;
                const auto r1 = step (Register::fromNative (x[2]), Register::fromNative (x[3])).value;
                const auto r2 = step (Register::fromNative (x[4]), Register::fromNative (x[5])).value;
                const auto r3 = step (Register::fromNative (x[6]), Register::fromNative (x[7])).value;
                storeSamples (out, i, r0, r1, r2, r3);
            }
        }
       #endif

        alignas (16) float even[lanes], odd[lanes], result[lanes];

        for (; i < numOutput; ++i)
        {
            for (size_t lane = 0; lane < lanes; ++lane)
            {
                even[lane] = in[lane][i << 1];
                odd[lane] = in[lane][(i << 1) + 1];
            }

            step (Register::fromRawArray (even), Register::fromRawArray (odd)).copyToRawArray (result);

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

void HalfBandDownsampler::processStage (Stage& stage, const float* const* input, float* const* output, size_t numOutput,
                                        bool lastStage) noexcept
{
    const auto withFraction = lastStage && delayed;

   #if ORBO_HALF_BAND_WIDE
    const auto sections = stage.directSections;
    if (wideRegisters && (sections == 3 || sections == 2) && stage.coefficients.size() == 2 * sections)
    {
        for (size_t group = 0; group < numGroups; ++group)
        {
            const WideStage wide { stage.coefficients.data(), reinterpret_cast<float*> (stage.state.data() + group * 2 * sections),
                                   reinterpret_cast<float*> (&stage.delayed[group]), reinterpret_cast<float*> (&fractionInput[group]),
                                   reinterpret_cast<float*> (&fractionOutput[group]) };
            if (sections == 3)
                downsampleWide<3> (wide, input + group * lanes, output + group * lanes, numOutput, withFraction, alpha);
            else
                downsampleWide<2> (wide, input + group * lanes, output + group * lanes, numOutput, withFraction, alpha);
        }
    }
    else
   #endif
    // The synthesis' designs have three and three sections at the host rate and two and two above.
    if (stage.directSections == 3 && stage.coefficients.size() == 6)
        processGroups<3, 6> (stage, input, output, numOutput, withFraction);
    else if (stage.directSections == 2 && stage.coefficients.size() == 4)
        processGroups<2, 4> (stage, input, output, numOutput, withFraction);
    else
        processGroups<0, 0> (stage, input, output, numOutput, withFraction);

    // The allpass states that decayed below 1e-8 become 0, as the oversampler keeps them.
    for (auto& section : stage.state)
        for (size_t lane = 0; lane < lanes; ++lane)
        {
            auto value = section.get (lane);
            juce::dsp::util::snapToZero (value);
            section.set (lane, value);
        }
}

} // namespace orbo::dsp
