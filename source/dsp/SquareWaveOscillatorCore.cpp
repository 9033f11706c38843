#include "dsp/SquareWaveOscillatorCore.h"

#include "dsp/AlsoBuiltFor.h"

// Left open to the end: GCC gives the diagnostic once a function is compiled, past its last line.
#include "dsp/QuadLaneMathsBegin.h"

namespace orbo::dsp
{

#if defined (__GNUC__) && defined (__SSE2__)

// These loops are bound by how many instructions they issue: where the processor has AVX, a copy
// compiled for it holds a DoubleQuad in one register and uses three-operand forms (no register
// copies); its operations round exactly as the SSE2 ones do.
ORBO_ALSO_BUILT_FOR ("avx")
void SquareWaveOscillatorCore::renderQuads (float* destination, size_t n, HeldRun& run) noexcept
{
    jassert (n % 4 == 0);
    // A copy of its own: the run's phase stays in a register rather than being written back past
    // every read of the residual table (which the compiler cannot tell apart from it).
    // (Two plain loops: a lambda would be compiled apart from this function's AVX copy.)
    auto local = run;
    if (local.isSquare())
    {
        for (size_t i = 0; i < n; i += 4)
        {
            const auto values = local.quadFloats<true>();
            std::memcpy (destination + i, &values, sizeof (values));
        }
    }
    else
    {
        for (size_t i = 0; i < n; i += 4)
        {
            const auto values = local.quadFloats<false>();
            std::memcpy (destination + i, &values, sizeof (values));
        }
    }
    run = local;
}

ORBO_ALSO_BUILT_FOR ("avx")
void SquareWaveOscillatorCore::valuesOfQuads (const Step* steps, float* destination, size_t n) noexcept
{
    jassert (n % 4 == 0);
    for (size_t i = 0; i < n; i += 4)
    {
        const auto& a = steps[i];
        const auto& b = steps[i + 1];
        const auto& c = steps[i + 2];
        const auto& d = steps[i + 3];
        const auto* table = a.correction.table;
        const auto p = DoubleQuad::of (a.phase, b.phase, c.phase, d.phase);
        const auto w = DoubleQuad::of (a.width, b.width, c.width, d.width);

        // Four steps that read one residual table, as a run mostly does; else one by one.
        if (b.correction.table == table && c.correction.table == table && d.correction.table == table
            && allOf (inCycle (p) & widthInRange (w)))
        {
            const auto spans = DoubleQuad::of (a.correction.span, b.correction.span, c.correction.span, d.correction.span);
            pulseAt (p, w, spans, table).storeAsFloats (destination + i);
        }
        else
        {
            for (size_t k = i; k < i + 4; ++k)
                destination[k] = (float) valueOf (steps[k]);
        }
    }
}

#endif

} // namespace orbo::dsp
