#include "dsp/oscillators/OscillatorFrequencies.h"
#include "dsp/simd/VectorMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace orbo
{
namespace
{

using dsp::OscillatorFrequencies;

/** One sample the plain way: the base, plus the frequency modulation, times 2^(cents / 1200)
    from the vector exp2 of that one value (or the held ratio), limited; not a number gives the
    minimum. */
double plainFrequency (const OscillatorFrequencies& run, size_t i)
{
    auto f = run.base;
    if (run.frequency.input != nullptr)
        f += (double) (run.frequency.width * run.frequency.input[i]);
    if (run.pitch.input == nullptr)
        f *= run.heldRatio;
    else if (const auto cents = run.pitch.width * run.pitch.input[i]; cents != 0.0f)
    {
        auto x = (double) cents / 1200.0, ratio = 0.0;
        dsp::vector_maths::exp2 (&x, &ratio, 1);
        f *= ratio;
    }
    return f >= run.minimum ? std::min (f, run.maximum) : run.minimum;
}

TEST (OscillatorFrequencies, EveryRunLengthGivesThePlainPerSampleFrequenciesToTheBit)
{
    // Random modulations with zeros (no pitch offset), values beyond both limits and NaN among
    // them; each way of modulating, over runs of every length up to the longest.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    std::vector<float> hz (OscillatorFrequencies::maximumRun), cents (hz.size());
    for (size_t i = 0; i < hz.size(); ++i)
    {
        hz[i] = i % 17 == 5 ? std::numeric_limits<float>::quiet_NaN() : unit (random);
        cents[i] = i % 5 == 0 ? 0.0f : (i % 23 == 11 ? std::numeric_limits<float>::quiet_NaN() : unit (random));
    }

    struct Case
    {
        bool frequencyModulated, pitchModulated;
        double heldRatio;
    };
    const Case cases[] = { { false, false, 1.0 }, { true, false, 1.0 }, { false, true, 1.0 }, { true, true, 1.0 }, { true, false, 1.6817928305074290 } };
    for (const auto& c : cases)
        for (size_t n = 0; n <= OscillatorFrequencies::maximumRun; ++n)
        {
            OscillatorFrequencies run;
            run.base = 180.0;
            run.minimum = 20.0;
            run.maximum = 4000.0;
            run.heldRatio = c.heldRatio;
            if (c.frequencyModulated)
                run.frequency = { hz.data(), 400.0f };
            if (c.pitchModulated)
                run.pitch = { cents.data(), 6000.0f };

            std::vector<double> frequencies (n + 1, -1.0);
            run.write (frequencies.data(), n);
            for (size_t i = 0; i < n; ++i)
            {
                const auto expected = plainFrequency (run, i);
                ASSERT_EQ (std::memcmp (&frequencies[i], &expected, sizeof expected), 0)
                    << frequencies[i] << " for " << expected << ", sample " << i << " of " << n << ", case " << (&c - cases);
            }
            ASSERT_EQ (frequencies[n], -1.0) << "written past the run of " << n;
        }
}

}
}
