/*
 * These tests check oscillator cores one at a time, with no module around them. They cover phase
 * wrapping, the guard against a non-positive sample rate, and the VA sine's shape and its run
 * function. They also cover the kick core's half-speed start after a reset, the square's amplitude
 * and silence, the span of the saw's correction and the shape of its residual tables. Finally, the
 * aliasing of the saw and square cores is measured against naive oscillators. The helper samplesOf
 * sets the rate, updates the parameters, then sets the frequency again before every sample.
 */
#include "dsp/oscillators/SquareWaveOscillatorCore.h"
#include "dsp/oscillators/KickOscillatorCore.h"
#include "dsp/Spectrum.h"

#include <gtest/gtest.h>

namespace orbo
{
namespace
{

TEST (PhaseWrap, BringsEveryPhaseIntoZeroToOne)
{
    // Wrapping keeps x minus its floor, so exact integers give 0, never 1; for example -0.25 gives
    // 0.75 and -2.75 gives 0.25.
    const std::pair<double, double> cases[] = { { 0.25, 0.25 }, { 0.0, 0.0 }, { 1.0, 0.0 }, { 1.5, 0.5 }, { 2.0, 0.0 }, { -0.25, 0.75 },
                                                { -1.0, 0.0 }, { 3.25, 0.25 }, { -2.75, 0.25 } };
    for (auto [x, expected] : cases)
        EXPECT_DOUBLE_EQ (dsp::wrapPhase (x), expected) << x;
}

TEST (OscillatorCore, IgnoresANonPositiveSampleRate)
{
    vintor::VASineWaveOscillatorCore core;
    core.frequency = 480.0;
    core.setSampleRate (48000.0);
    // A zero rate must be ignored, leaving the rate at 48000 and the increment at 480 / 48000 =
    // 0.01.
    core.setSampleRate (0.0);
    EXPECT_EQ (core.sampleRate, 48000.0);
    EXPECT_DOUBLE_EQ (core.phaseIncrement, 0.01);
}

TEST (VASineWaveOscillatorCore, IsASaturatedAsymmetricSine)
{
    vintor::VASineWaveOscillatorCore core;
    // The peak near a quarter cycle (0.9977) is larger than the trough (-0.8541), and phase 0 is
    // slightly below zero, which shows the asymmetry.
    EXPECT_NEAR (core.valueAt (0.25), 0.9977, 1.0e-4);
    EXPECT_NEAR (core.valueAt (0.75), -0.8541, 1.0e-4);
    EXPECT_NEAR (core.valueAt (0.0), -0.0273, 1.0e-4);
}

TEST (VASineWaveOscillatorCore, ValuesOfARunMatchTheValuesOneByOneToTheBit)
{
    // Phases where the triangle's wraps and the sign of the sum change, the ends of the cycle,
    // phases the core never gives, and a sweep; in runs of several lengths (values go by groups
    // of eight lanes within runs of 64, the last group padded).
    vintor::VASineWaveOscillatorCore core;
    // Out-of-range inputs (1.25, -0.25, 3.5), a negative zero and a tiny positive value sit beside
    // the nextafter neighbours of the break points.
    std::vector<double> steps { 0.0, 1.0e-300, 0.0175, std::nextafter (0.0175, 0.0), std::nextafter (0.0175, 1.0), 0.2675,
                                std::nextafter (0.2675, 0.0), 0.7675, std::nextafter (0.7675, 1.0), 0.5, std::nextafter (1.0, 0.0),
                                1.0, 1.25, -0.25, 3.5, -0.0 };
    for (int i = 0; i < 1000; ++i)
        steps.push_back (std::fmod (i * 0.0137 + 0.001 * std::sin (i), 1.0));

    // Lengths on both sides of 8 and 64 (7, 63, 64, 65) exercise full groups, padded groups and
    // runs split across group boundaries.
    for (const size_t length : { 1, 2, 3, 4, 5, 7, 32, 63, 64, 65, 200 })
    {
        std::vector<float> values (steps.size());
        // The last run is cut to what remains, so valuesOf never reads or writes past the end of
        // either vector.
        for (size_t start = 0; start < steps.size(); start += length)
            core.valuesOf (steps.data() + start, values.data() + start, std::min (length, steps.size() - start));

        for (size_t i = 0; i < steps.size(); ++i)
            ASSERT_EQ (values[i], (float) core.valueAt (steps[i])) << "phase " << steps[i] << ", runs of " << length;
    }
}

/** Samples of a core at a frequency and 48 kHz. */
template <typename Core>
std::vector<float> samplesOf (Core& core, double frequency, int n)
{
    core.setSampleRate (48000.0);
    core.updateParameters();
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
    {
        // The frequency is set before every sample, in the order a module would use.
        core.setFrequency (frequency);
        v = (float) core.nextSample();
    }
    return x;
}

TEST (KickOscillatorCore, PlaysItsFirstQuarterCycleAtHalfSpeedAfterAReset)
{
    // 480 Hz at 48 kHz: 100 samples per cycle, 25 per quarter
    const auto zeroCrossing = [] (const std::vector<float>& x)
    {
        for (size_t i = 1; i < x.size(); ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
                return (int) i;
        return -1;
    };

    vintor::KickOscillatorCore neverReset;
    neverReset.setSampleRate (48000.0);
    neverReset.setFrequency (480.0);
    // Without a reset, the first upward crossing comes after a quarter cycle, 25 samples; after
    // resetPhase the quarter plays at half speed and takes 50.
    EXPECT_NEAR (zeroCrossing (samplesOf (neverReset, 480.0, 200)), 25, 1);

    vintor::KickOscillatorCore reset;
    reset.setSampleRate (48000.0);
    reset.setFrequency (480.0);
    reset.resetPhase();
    std::vector<float> x;
    for (int i = 0; i < 200; ++i)
    {
        reset.phaseIncrement = reset.incrementFor (480.0); // as the module does: with the multiplier
        x.push_back ((float) reset.nextSample());
    }
    EXPECT_NEAR (zeroCrossing (x), 50, 1);
    // The flag must be cleared once the slow quarter cycle has passed.
    EXPECT_FALSE (reset.halfSpeedStart);
}

TEST (SquareWaveOscillatorCore, HasAmplitudePointNineSevenAndIsSilentAtWidthsZeroAndOne)
{
    dsp::SquareWaveOscillatorCore square;
    const auto x = samplesOf (square, 100.0, 960);
    // At 100 Hz one cycle is 480 samples, so sample 100 lies on the high half and sample 350 on
    // the low half.
    EXPECT_NEAR (x[100], 0.97f, 1.0e-6);
    EXPECT_NEAR (x[350], -0.97f, 1.0e-6);

    for (const float width : { 0.0f, 1.0f })
    {
        dsp::SquareWaveOscillatorCore silent;
        silent.parameters.pulseWidth.resetRamp (0);
        silent.parameters.pulseWidth.value = width;
        const auto quiet = samplesOf (silent, 1000.0, 480);
        for (size_t i = 144; i < quiet.size(); ++i) // after the 3 ms width ramp
            ASSERT_NEAR (quiet[i], 0.0f, 1.0e-12f); // width 1: p + 1 wraps back to p up to rounding
    }
}

TEST (SawWaveOscillatorCore, SpreadsTheJumpOverFourSamplesUpToAnEighthOfTheRate)
{
    // Whether the sample `samplesBefore` samples ahead of the jump is corrected.
    const auto corrected = [] (double frequency, double samplesBefore)
    {
        // The phase is placed samplesBefore samples ahead of the saw's jump at phase 0.5; for 6000
        // Hz and 3.5 samples this gives 0.5 - 3.5 * 0.125 = 0.0625.
        const auto phase = 0.5 - samplesBefore * frequency / 48000.0;
        const auto naive = 2.0 * dsp::wrapPhase (phase + 0.5) - 1.0;
        // Any difference above 1e-12 from the naive saw scaled by 0.97 means the sample was
        // corrected.
        return std::abs (dsp::SawWaveOscillatorCore::computeSample (phase, 48000.0, frequency) - naive * 0.97) > 1.0e-12;
    };
    // 6000 Hz is exactly 48000 / 8, and 13000 Hz lies above 48000 / 4 = 12000.
    EXPECT_TRUE (corrected (6000.0, 3.5));  // fs / 8: four samples
    EXPECT_FALSE (corrected (6001.0, 3.5)); // just above: two samples
    EXPECT_TRUE (corrected (6001.0, 1.5));
    EXPECT_FALSE (corrected (13000.0, 1.5)); // above fs / 4: one sample
    EXPECT_TRUE (corrected (13000.0, 0.5));
}

TEST (SawWaveOscillatorCore, ResidualTablesPassThroughTheirKnownRows)
{
    const auto* narrow = dsp::SawWaveOscillatorCore::narrowResidual();
    const auto* wide = dsp::SawWaveOscillatorCore::wideResidual();

    // Rows known to four places; the last entries before the jump to five.
    struct Row
    {
        const double* table;
        int index;
        double value, tolerance;
    };
    const Row rows[] = {
        { narrow, 256, 0.0143, 1.0e-4 },  { narrow, 1024, 0.2599, 1.0e-4 }, { narrow, 1536, 0.5904, 1.0e-4 },
        { narrow, 1792, 0.7901, 1.0e-4 }, { narrow, 2047, 0.99959, 1.0e-5 },
        { wide, 768, -0.0169, 1.0e-4 },   { wide, 1024, -0.0290, 1.0e-4 },   { wide, 1280, 0.0066, 1.0e-4 },
        { wide, 1536, 0.1704, 1.0e-4 },   { wide, 1792, 0.5165, 1.0e-4 },    { wide, 2047, 0.9990, 1.0e-5 },
    };
    for (const auto& row : rows)
        EXPECT_NEAR (row.table[row.index], row.value, row.tolerance) << (row.table == narrow ? "narrow " : "wide ") << row.index;

    constexpr int size = dsp::SawWaveOscillatorCore::residualSize;
    for (const auto* table : { narrow, wide })
    {
        const auto* name = table == narrow ? "narrow" : "wide";
        // Each table starts at 0, stays below 1 just before the middle, and is odd-symmetric about
        // its centre, so table[size - 1 - i] equals -table[i].
        EXPECT_NEAR (table[0], 0.0, 1.0e-6) << name;
        EXPECT_LT (table[size / 2 - 1], 1.0) << name; // just short of the jump, never on it
        for (int i = 0; i < size / 2; ++i)
            ASSERT_NEAR (table[size - 1 - i], -table[i], 3.0e-6) << name << " " << i;
    }

    // The narrow step rises without ringing; the wide one dips below 0 first.
    for (int i = 1; i < size / 2; ++i)
        ASSERT_GE (narrow[i], narrow[i - 1]) << i;
}

/** Share of the power that is not at a harmonic of f0: everything else is aliasing. */
double aliasDecibels (const std::vector<float>& x, double f0)
{
    // Order 14 gives a 16384-point spectrum with bins of 48000 / 16384, about 2.93 Hz.
    constexpr int order = 14;
    const auto power = test::powerSpectrum (x, order);
    const auto binHz = 48000.0 / (1 << order);
    double harmonic = 0.0, alias = 0.0;
    for (size_t k = 1; k < power.size(); ++k)
    {
        const auto f = (double) k * binHz;
        // This is the distance in Hz to the nearest multiple of f0; power within three bins of one
        // counts as harmonic, and bin 0 is skipped.
        const auto distance = std::abs (f / f0 - std::round (f / f0)) * f0;
        (distance <= 3.0 * binHz ? harmonic : alias) += power[k];
    }
    // A negative result means there is less aliased power than harmonic power.
    return 10.0 * std::log10 (alias / harmonic);
}

TEST (SawAndSquareCores, AliasFarLessThanNaiveOscillators)
{
    for (const double f0 : { 1234.5, 4321.0, 7777.0 })
    {
        std::vector<float> naiveSaw, naiveSquare;
        double phase = 0.0;
        // Each signal lasts two seconds at 48 kHz.
        for (int i = 0; i < 48000 * 2; ++i)
        {
            // The naive saw is shifted by half a cycle so that its jump falls where the corrected
            // saw's does.
            naiveSaw.push_back ((float) (2.0 * dsp::wrapPhase (phase + 0.5) - 1.0));
            naiveSquare.push_back (phase < 0.5 ? 1.0f : -1.0f);
            phase = dsp::wrapPhase (phase + f0 / 48000.0);
        }

        std::vector<float> saw;
        for (int i = 0; i < 48000 * 2; ++i)
            saw.push_back ((float) dsp::SawWaveOscillatorCore::computeSample (i * f0 / 48000.0, 48000.0, f0));

        dsp::SquareWaveOscillatorCore squareCore;
        const auto square = samplesOf (squareCore, f0, 48000 * 2);

        const auto sawAlias = aliasDecibels (saw, f0), naiveSawAlias = aliasDecibels (naiveSaw, f0);
        const auto squareAlias = aliasDecibels (square, f0), naiveSquareAlias = aliasDecibels (naiveSquare, f0);
        // Each core must alias at least 10 dB less than the naive version of its waveform.
        EXPECT_LT (sawAlias, naiveSawAlias - 10.0) << f0 << " Hz saw: alias " << sawAlias << " dB vs naive " << naiveSawAlias << " dB";
        EXPECT_LT (squareAlias, naiveSquareAlias - 10.0) << f0 << " Hz square: alias " << squareAlias << " dB vs naive " << naiveSquareAlias << " dB";
        std::cout << f0 << " Hz: saw alias " << sawAlias << " dB (naive " << naiveSawAlias << " dB), square alias "
                  << squareAlias << " dB (naive " << naiveSquareAlias << " dB)\n";
    }
}

} // namespace
} // namespace orbo
