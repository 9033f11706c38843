#include "dsp/SquareWaveOscillatorCore.h"

namespace orbo::dsp
{

#if defined (__SSE2__)

// These loops are bound by how many instructions they issue: where the processor has AVX, a copy
// compiled for it uses the three-operand forms of the same SSE2 operations (no register copies),
// which round exactly as the plain ones do.
#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__) && defined (__linux__)
 #define ORBO_WITH_AVX_COPY __attribute__ ((target_clones ("avx", "default")))
#else
 #define ORBO_WITH_AVX_COPY
#endif

ORBO_WITH_AVX_COPY
double SquareWaveOscillatorCore::renderPairs (float* destination, size_t n, double from, double increment, double width,
                                              const Correction& c) noexcept
{
    jassert (n % 2 == 0);
    const auto widths = DoublePair (width), spans = DoublePair (c.span);
    const auto tables = TablePair { c.table, c.table };
    auto next = from;
    for (size_t i = 0; i < n; i += 2)
    {
        const auto p = next;
        const auto q = wrapPhase (p + increment);
        next = wrapPhase (q + increment);
        store (destination + i, pulseAt (DoublePair::of (p, q), widths, spans, tables));
    }
    return next;
}

ORBO_WITH_AVX_COPY
void SquareWaveOscillatorCore::valuesOfPairs (const Step* steps, float* destination, size_t n) noexcept
{
    jassert (n % 2 == 0);
    for (size_t i = 0; i < n; i += 2)
    {
        const auto& a = steps[i];
        const auto& b = steps[i + 1];
        const auto p = DoublePair::of (a.phase, b.phase), w = DoublePair::of (a.width, b.width);
        if (allOf (inCycle (p) & widthInRange (w)))
            store (destination + i, pulseAt (p, w, DoublePair::of (a.correction.span, b.correction.span),
                                             TablePair { a.correction.table, b.correction.table }));
        else
            destination[i] = (float) valueOf (a), destination[i + 1] = (float) valueOf (b);
    }
}

#undef ORBO_WITH_AVX_COPY
#endif

} // namespace orbo::dsp
