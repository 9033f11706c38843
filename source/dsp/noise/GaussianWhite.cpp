#include "dsp/noise/GaussianWhite.h"

#include "dsp/AlsoBuiltFor.h"

namespace orbo::dsp::noise
{
namespace
{
    constexpr size_t capacity = 64;

    /** 48271^(4 a + j + 1) in row j, column a: how far output j of attempt a lies from the state
        before the batch. */
    constexpr std::array<std::array<std::uint32_t, capacity>, 4> drawPowers()
    {
        std::array<std::array<std::uint32_t, capacity>, 4> powers {};
        std::uint64_t power = 1u;
        for (size_t a = 0; a < capacity; ++a)
            for (size_t j = 0; j < 4; ++j)
                powers[j][a] = (std::uint32_t) (power = power * GaussianWhite::Engine::multiplier % GaussianWhite::Engine::modulus);
        return powers;
    }

    constexpr auto powers = drawPowers();
}

ORBO_ALSO_BUILT_FOR ("avx512f", "avx2")
size_t GaussianWhite::drawAttempts (Attempts& batch, size_t attempts) const noexcept
{
    static_assert (Attempts::capacity == capacity);
    const auto start = engine.state;

    for (size_t j = 0; j < 4; ++j)
        for (size_t a = 0; a < attempts; ++a)
            batch.draws[j][a] = Engine::multiply (start, powers[j][a]);

    std::uint64_t accepted = 0;
    for (size_t a = 0; a < attempts; ++a)
    {
        const auto u = 2.0 * uniformFrom (batch.draws[0][a], batch.draws[1][a]) - 1.0;
        const auto v = 2.0 * uniformFrom (batch.draws[2][a], batch.draws[3][a]) - 1.0;
        const auto s = u * u + v * v;
        batch.u[a] = u;
        batch.v[a] = v;
        batch.s[a] = s;
        batch.isAccepted[a] = isAccepted (s);
        accepted += batch.isAccepted[a];
    }
    return (size_t) accepted;
}

} // namespace orbo::dsp::noise
