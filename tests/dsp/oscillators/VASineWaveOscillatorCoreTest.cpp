#include "dsp/LookupTables.h"
#include "dsp/oscillators/KickOscillatorCore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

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

/** How a run of samples is taken from a core: one nextSample() per value; setFrequency() and
    step() per sample, then valuesOf() over the run; render() over the run's frequencies; or
    render() at the frequency set at the run's start. */
enum Way { nextSample, stepsThenValues, render, renderHeld };

struct Run
{
    size_t length;
    Way way;
};

/** A core run at a frequency under a random modulation, in runs taken in turn, with a note (a
    phase reset) every seventh run; against a reference core that sets the frequency and steps per
    sample, the plainest way. */
struct EquivalenceCase
{
    bool kick;
    double sampleRate, frequency, modulationDepth;
    std::vector<Run> runs;
};

template <typename Core>
void expectCloseToTheReference (const EquivalenceCase& c, unsigned seed)
{
    Core core, reference;
    core.setSampleRate (c.sampleRate);
    reference.setSampleRate (c.sampleRate);
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> jump (-1.0, 1.0);
    double modulation = 0.0;
    const auto where = [&c] { return std::string (c.kick ? "Kick" : "VA sine") + " at " + std::to_string (c.frequency) + " Hz"; };

    constexpr size_t total = 6000;
    double worst = 0.0;
    for (size_t run = 0, taken = 0; taken < total; ++run)
    {
        if (run % 7 == 3)
        {
            core.resetPhase(); // a note: the Kick's quarter cycle at half speed
            reference.resetPhase();
        }

        const auto [length, way] = c.runs[run % c.runs.size()];
        std::vector<double> frequencies;
        for (size_t i = 0; i < length; ++i)
        {
            modulation = std::clamp (modulation + 0.05 * jump (random), -1.0, 1.0);
            frequencies.push_back (way == renderHeld && i > 0 ? frequencies[0] : c.frequency * std::exp2 (c.modulationDepth * modulation));
        }

        // The reference's phases; a held frequency is set once, as the modules set it.
        std::vector<double> phases;
        for (size_t i = 0; i < length; ++i)
        {
            if (way != renderHeld || i == 0)
                reference.setFrequency (frequencies[i]);
            phases.push_back (reference.step());
        }

        std::vector<float> values (length);
        switch (way)
        {
            case nextSample:
                for (size_t i = 0; i < length; ++i)
                {
                    core.setFrequency (frequencies[i]);
                    values[i] = (float) core.nextSample();
                }
                break;
            case stepsThenValues:
            {
                std::vector<double> steps;
                for (size_t i = 0; i < length; ++i)
                {
                    core.setFrequency (frequencies[i]);
                    steps.push_back (core.step());
                }
                core.valuesOf (steps.data(), values.data(), length);
                break;
            }
            case render:
                core.render (frequencies.data(), values.data(), length);
                break;
            case renderHeld:
                if (length > 0)
                    core.setFrequency (frequencies[0]);
                core.render (nullptr, values.data(), length);
                break;
        }

        // The phase runs exactly as the reference's; each value within 1e-6 of the waveform's
        // full scale (its output gain, 1.2) of the waveform at the reference's phase.
        ASSERT_EQ (core.phase, reference.phase) << where() << ", run " << run;
        ASSERT_EQ (core.phaseIncrement, reference.phaseIncrement) << where() << ", run " << run;
        ASSERT_EQ (core.frequency, reference.frequency) << where() << ", run " << run;
        for (size_t i = 0; i < length; ++i)
            worst = std::max (worst, std::abs ((double) values[i] - referenceShape (phases[i])));
        taken += length;
    }
    EXPECT_LE (worst, 1.0e-6 * VASineWaveOscillatorCore::outputGain) << where() << ", " << c.sampleRate << " Hz";
}

TEST (VASineWaveOscillatorCore, EveryValueStaysWithinAMillionthOfTheFullPrecisionWaveform)
{
    const EquivalenceCase cases[] = {
        { false, 48000.0, 110.0, 0.0, { { 64, stepsThenValues } } },
        { false, 96000.0, 55.0, 2.0, { { 1, stepsThenValues }, { 3, render }, { 7, stepsThenValues }, { 31, render }, { 64, renderHeld }, { 65, render }, { 200, stepsThenValues } } },
        { false, 192000.0, 3000.0, 1.0, { { 1, nextSample }, { 5, render }, { 1, nextSample }, { 129, renderHeld }, { 0, render } } },
        { false, 44100.0, 0.3, 0.5, { { 32, render }, { 17, stepsThenValues } } }, // a control oscillator's rate
        { true, 96000.0, 45.0, 3.0, { { 1, render }, { 32, stepsThenValues }, { 9, renderHeld }, { 64, render } } },
        { true, 48000.0, 200.0, 1.0, { { 1, nextSample }, { 1, nextSample }, { 13, render }, { 33, renderHeld } } },
        { true, 192000.0, 80.0, 4.0, { { 256, render }, { 3, stepsThenValues }, { 700, renderHeld } } },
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

TEST (VASineWaveOscillatorCore, HeldIncrementsGiveThePhasesOfStepsToTheBitAcrossBinadesWrapsAndHalfwayIncrements)
{
    // A held frequency's phases may be added up in closed form between the powers of two where
    // the spacing of doubles changes; each case's increment is set directly. Halfway increments
    // lie exactly between two multiples of the spacing u in the binade [1/2, 1) or [1/4, 1/2), where
    // a step rounds to the even multiple: from an odd multiple of u the first step rounds the
    // other way than the later ones.
    struct Case
    {
        double startPhase, increment;
    };
    const Case cases[] = {
        { 0.75 + 0x1p-53, 0x1p-11 + 0x1p-54 },   // halfway in [1/2, 1), from an odd multiple
        { 0.375 + 0x1p-54, 0x1p-11 + 0x1p-55 },  // halfway in [1/4, 1/2), from an odd multiple
        { 0.5 - 5.0e-4, 0x1p-11 + 3.0 * 0x1p-54 }, // halfway in [1/2, 1), crossing into it
        { 0.0, 1.0e-3 * 3.14159 },               // from 0 up through every binade, then wraps
        { 0.999, 0.0123 },                        // a wrap in the first group
        { 0.4, 0.0 },                             // no motion
        { 0.6, 1.0e-17 },                         // below half a unit: stands still up there
        { 1.0e-300, 1.0e-9 },                     // a phase far below every usual binade
        { 0.2, 0.2499 },                          // about four steps to a cycle
    };
    const size_t lengths[] = { 64, 1, 8, 3, 17, 256, 9 };
    for (const auto& c : cases)
    {
        VASineWaveOscillatorCore core, reference;
        core.phase = reference.phase = c.startPhase;
        core.phaseIncrement = reference.phaseIncrement = c.increment;
        std::vector<float> values (256);
        for (int round = 0; round < 40; ++round)
        {
            const auto length = lengths[(size_t) round % std::size (lengths)];
            core.render (nullptr, values.data(), length);
            for (size_t i = 0; i < length; ++i)
                reference.step();
            ASSERT_EQ (core.phase, reference.phase) << "from " << c.startPhase << " by " << c.increment << ", round " << round;
        }
    }
}

TEST (VASineWaveOscillatorCore, MovingIncrementsGiveThePhasesOfStepsToTheBitThroughWrapsAndBackwardSteps)
{
    // A run's sums are taken without a wrap between them while none can leave the cycle; each
    // case's increments are the frequencies at a rate of 1 Hz. A sum that lands on 1 exactly, a
    // backward step, a step of a cycle or more and a NaN must each wrap as step() wraps them.
    struct Case
    {
        double startPhase;
        std::vector<double> increments; // repeated over the run
    };
    const Case cases[] = {
        { 0.5, { 0.125 } },                                 // sums land on 1 exactly
        { 0.3, { 1.0e-3, 2.0e-3, 0.0, 3.0e-4 } },           // slow, no wrap for many groups
        { 0.01, { -0.03, 0.02, 0.015 } },                    // backward steps below 0 and back
        { 0.9, { 1.5e-2, 0.2, 1.25, 3.0e-3 } },              // a step beyond a cycle
        { 0.2, { 0x1p-30, 0.7 + 0x1p-40 } },                 // long and tiny steps in turn
        { 0.4, { 1.0e-3, std::numeric_limits<double>::quiet_NaN(), 1.0e-3 } }, // NaN on from there
    };
    const size_t lengths[] = { 1, 8, 3, 17, 128, 9, 64 };
    for (const auto& c : cases)
    {
        VASineWaveOscillatorCore core, reference;
        core.setSampleRate (1.0);
        reference.setSampleRate (1.0);
        core.phase = reference.phase = c.startPhase;
        std::vector<float> values (128);
        for (size_t round = 0, t = 0; round < 30; ++round)
        {
            const auto length = lengths[round % std::size (lengths)];
            std::vector<double> frequencies;
            std::vector<float> expected;
            for (size_t i = 0; i < length; ++i, ++t)
            {
                frequencies.push_back (c.increments[t % c.increments.size()]);
                reference.setFrequency (frequencies.back());
                expected.push_back ((float) reference.nextSample());
            }
            core.render (frequencies.data(), values.data(), length);
            ASSERT_EQ (std::memcmp (&core.phase, &reference.phase, sizeof (double)), 0)
                << core.phase << " for " << reference.phase << ", from " << c.startPhase << ", round " << round;
            for (size_t i = 0; i < length; ++i) // each value from its phase: the same phases
                ASSERT_EQ (values[i], expected[i]) << "from " << c.startPhase << ", round " << round << ", sample " << i;
        }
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

TEST (VASineWaveOscillatorCore, PhasesFromAHostileStateReadTheWaveformAtZero)
{
    // A NaN or an endless phase (a NaN or infinite frequency carried into the phase) must neither
    // read outside the sine table nor reach the output as NaN: such lanes read the cycle's start.
    VASineWaveOscillatorCore core;
    const auto atZero = (float) core.valueAt (0.0);
    const std::uint64_t payloadBits = 0x7ff80000deadbeefull; // a NaN carrying a payload in its low bits
    double nanWithPayload;
    std::memcpy (&nanWithPayload, &payloadBits, sizeof nanWithPayload);
    const double phases[] = { nanWithPayload, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 1.0e300, -1.0e300, 0.5, 0.25, 0.125, 0.0 };
    float values[std::size (phases)];
    core.valuesOf (phases, values, std::size (phases));
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (values[i], atZero) << "phase " << phases[i];
    for (size_t i = 5; i < std::size (phases); ++i)
        EXPECT_EQ (values[i], (float) core.valueAt (phases[i])) << "a phase beside them, " << phases[i];
}

}
}
