#include "dsp/DoublePair.h"
#include "dsp/LookupTables.h"
#include "synth/KickOscillatorCore.h"

#include <gtest/gtest.h>

#include <random>

namespace orbo
{
namespace
{

using vintor::VASineWaveOscillatorCore;

/** The waveform as it was computed before the values went to float and the vector maths: all in
    double, the sine read from the 4096-point table. */
double referenceShape (double p)
{
    using Core = VASineWaveOscillatorCore;
    const auto d = Core::drive * dsp::waves::detail::sineCycle (p);
    const auto d2 = d * d, d4 = d2 * d2, d6 = d4 * d2;
    const auto saturated = d * (135135.0 + 17325.0 * d2 + 378.0 * d4 + d6) / (135135.0 + 62370.0 * d2 + 3150.0 * d4 + 28.0 * d6);
    const auto q = dsp::wrapPhase (dsp::wrapPhase (dsp::wrapPhase (p + Core::trianglePhaseOffset) + 0.25) + 0.5);
    const auto triangle = 2.0 * (std::abs (2.0 * q - 1.0) - 0.5);
    const auto r = triangle * Core::triangleMix + saturated * (1.0 - Core::triangleMix) + Core::dcOffset;
    return (r < 0.0 ? r * Core::negativeGain : r) * Core::outputGain;
}

/** A core run at a frequency under a random modulation, its values taken in runs of the given
    lengths in turn (0: one nextSample() per value), against the reference of each step's phase. */
struct EquivalenceCase
{
    bool kick;
    double sampleRate, frequency, modulationDepth;
    std::vector<size_t> runs;
};

template <typename Core>
void expectCloseToTheReference (const EquivalenceCase& c, unsigned seed)
{
    Core core;
    core.setSampleRate (c.sampleRate);
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> jump (-1.0, 1.0);
    double modulation = 0.0;

    constexpr size_t total = 6000;
    std::vector<double> phases;
    std::vector<float> values;
    for (size_t run = 0; phases.size() < total; ++run)
    {
        if (run % 7 == 3)
            core.resetPhase(); // a note: the Kick's quarter cycle at half speed

        const auto length = std::max (size_t { 1 }, c.runs[run % c.runs.size()]);
        std::vector<double> steps;
        for (size_t i = 0; i < length; ++i)
        {
            modulation = std::clamp (modulation + 0.05 * jump (random), -1.0, 1.0);
            core.setFrequency (c.frequency * std::exp2 (c.modulationDepth * modulation));
            if (c.runs[run % c.runs.size()] == 0)
            {
                phases.push_back (core.phase);
                values.push_back ((float) core.nextSample());
            }
            else
                steps.push_back (core.step());
        }

        if (! steps.empty())
        {
            std::vector<float> run (steps.size());
            core.valuesOf (steps.data(), run.data(), steps.size());
            phases.insert (phases.end(), steps.begin(), steps.end());
            values.insert (values.end(), run.begin(), run.end());
        }
    }

    // Within 1e-6 of the waveform's full scale (its output gain, 1.2).
    double worst = 0.0;
    for (size_t i = 0; i < phases.size(); ++i)
        worst = std::max (worst, std::abs ((double) values[i] - referenceShape (phases[i])));
    EXPECT_LE (worst, 1.0e-6 * VASineWaveOscillatorCore::outputGain)
        << (c.kick ? "Kick" : "VA sine") << " at " << c.frequency << " Hz, " << c.sampleRate << " Hz";
}

TEST (VASineWaveOscillatorCore, EveryValueStaysWithinAMillionthOfTheFullPrecisionWaveform)
{
    const EquivalenceCase cases[] = {
        { false, 48000.0, 110.0, 0.0, { 64 } },
        { false, 96000.0, 55.0, 2.0, { 1, 3, 7, 31, 64, 65, 200 } },
        { false, 192000.0, 3000.0, 1.0, { 0, 5, 0, 129 } },
        { false, 44100.0, 0.3, 0.5, { 32, 17 } }, // a control oscillator's rate
        { true, 96000.0, 45.0, 3.0, { 1, 32, 9, 64 } },
        { true, 48000.0, 200.0, 1.0, { 0, 0, 13, 33 } },
        { true, 192000.0, 80.0, 4.0, { 256, 3 } },
    };
    unsigned seed = 1;
    for (const auto& c : cases)
    {
        if (c.kick)
            expectCloseToTheReference<vintor::KickOscillatorCore> (c, seed++);
        else
            expectCloseToTheReference<VASineWaveOscillatorCore> (c, seed++);
    }
}

TEST (VASineWaveOscillatorCore, DenselySampledCycleStaysWithinAMillionthOfTheFullPrecisionWaveform)
{
    // Every phase region, the triangle's corners and the sign change of the sum included.
    VASineWaveOscillatorCore core;
    std::vector<double> phases;
    for (int i = 0; i < 200000; ++i)
        phases.push_back ((i + 0.5) / 200000.0);
    for (const double corner : { 0.0175, 0.2675, 0.7675, 0.0, std::nextafter (1.0, 0.0) })
        for (const double nudge : { -1.0e-9, 0.0, 1.0e-9 })
            phases.push_back (std::clamp (corner + nudge, 0.0, std::nextafter (1.0, 0.0)));

    std::vector<float> values (phases.size());
    core.valuesOf (phases.data(), values.data(), phases.size());
    for (size_t i = 0; i < phases.size(); ++i)
        ASSERT_NEAR (values[i], referenceShape (phases[i]), 1.0e-6 * VASineWaveOscillatorCore::outputGain) << "phase " << phases[i];
}

}
}
