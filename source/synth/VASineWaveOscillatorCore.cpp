#include "synth/VASineWaveOscillatorCore.h"

#include "dsp/AlsoBuiltFor.h"

namespace orbo::vintor
{

void VASineWaveOscillatorCore::valuesOf (const Step* steps, float* destination, size_t n) const noexcept
{
    valuesOfSteps (steps, destination, n);
}

// Built for AVX2 too (the same operations, four lanes to a register, no fused multiply-add),
// chosen at run time.
ORBO_ALSO_BUILT_FOR ("avx2")
void VASineWaveOscillatorCore::valuesOfSteps (const Step* steps, float* destination, size_t n) noexcept
{
    size_t i = 0;
   #if defined (__GNUC__)
    for (; i + 4 <= n; i += 4)
    {
        const auto p = dsp::DoubleQuad::load (steps + i);
        // The quad's wrap is exact for the phases the core gives; anything else goes by pairs.
        if (! dsp::allInUnitInterval (p))
            break;
        shape (p).storeAsFloats (destination + i);
    }
   #endif
   #if defined (__SSE2__)
    for (; i + 2 <= n; i += 2)
    {
        const auto p = dsp::DoublePair::load (steps + i);
        // The pair's wrap is exact for the phases the core gives; anything else goes singly.
        if (dsp::bothInUnitInterval (p))
        {
            shape (p).storeAsFloats (destination + i);
            continue;
        }
        destination[i] = (float) shape (steps[i]);
        destination[i + 1] = (float) shape (steps[i + 1]);
    }
   #endif
    for (; i < n; ++i)
        destination[i] = (float) shape (steps[i]);
}

} // namespace orbo::vintor
