/*
 * Checks the virtual-analog filters against their analog prototypes. Each test drives a filter
 * with a sine and measures the steady amplitude of one output slot. It then compares that with the
 * prototype's transfer-function magnitude at the prewarped frequency given by analogS. Further
 * tests cover DC gain, undamped ringing at full resonance, the shapers, and decay to exact silence
 * with snapToZero called once per 64-sample block. The last test checks that cutoffs above 0.45 of
 * the sample rate are clamped.
 */
#include "dsp/filters/va/VAFirstOrderFilter.h"
#include "dsp/filters/va/VAKorg35Filter.h"
#include "dsp/filters/va/VAMoogFilter.h"
#include "dsp/filters/va/VAStateVariableFilter.h"
#include "dsp/Spectrum.h"

#include <gtest/gtest.h>

#include <complex>

namespace orbo
{
namespace
{

using dsp::FilterOutput;
using Complex = std::complex<double>;
constexpr double sampleRate = 48000.0;

/** Gain of one response at a frequency, measured by running a unit sine through the filter. */
double measuredGain (dsp::IFilterBase& filter, int response, double frequency)
{
    // Half a second, 24000 samples at 48 kHz. The filter is not reset here, so callers pass one
    // just prepared.
    const auto n = (size_t) sampleRate / 2;
    std::vector<double> y (n);
    for (size_t i = 0; i < n; ++i)
        y[i] = filter.process (std::sin (juce::MathConstants<double>::twoPi * frequency * (double) i / sampleRate))[response];
    return test::amplitudeAt (y, frequency, sampleRate, n / 2);
}

/** The bilinear transform maps a digital frequency f to the analog frequency tan (pi f / fs),
    and the prewarping puts the cutoff at 1: the digital response at f is the prototype's at
    s = j tan (pi f / fs) / tan (pi fc / fs). */
Complex analogS (double frequency, double cutoff)
{
    const auto pi = juce::MathConstants<double>::pi;
    // Worked number: f = 100 Hz with cutoff 1000 Hz gives tan (0.006545) / tan (0.06545) ≈ 0.0999,
    // and f = cutoff always gives s = j.
    return { 0.0, std::tan (pi * frequency / sampleRate) / std::tan (pi * cutoff / sampleRate) };
}

TEST (VAFirstOrderFilter, MatchesTheOnePolePrototype)
{
    constexpr double cutoff = 1000.0;
    // At 1000 Hz s = j, so both the low-pass and the high-pass expectations are |1 / (1 + j)| ≈
    // 0.7071.
    for (const double f : { 100.0, 1000.0, 5000.0 })
    {
        dsp::va::VAFirstOrderFilter filter;
        filter.prepare (sampleRate);
        filter.setCutoff (cutoff, 0.0, 0.0);
        const auto s = analogS (f, cutoff);
        EXPECT_NEAR (measuredGain (filter, FilterOutput::lowPass1, f), std::abs (1.0 / (1.0 + s)), 2.0e-3) << f;
        // Prepared again so each response is measured from the state prepare leaves, not from the
        // previous run. setCutoff is not repeated.
        filter.prepare (sampleRate);
        EXPECT_NEAR (measuredGain (filter, FilterOutput::highPass1, f), std::abs (s / (1.0 + s)), 2.0e-3) << f;
        filter.prepare (sampleRate);
        EXPECT_NEAR (measuredGain (filter, FilterOutput::allPass1, f), 1.0, 2.0e-3) << f;
    }

    dsp::va::VAFirstOrderFilter atCutoff;
    atCutoff.prepare (sampleRate);
    atCutoff.setCutoff (cutoff, 0.0, 0.0);
    // At exactly the cutoff the one-pole is 3 dB down, at 1/sqrt(2).
    EXPECT_NEAR (measuredGain (atCutoff, FilterOutput::lowPass1, cutoff), 1.0 / std::sqrt (2.0), 1.0e-3);
}

TEST (VAStateVariableFilter, MatchesTheBilinearTransformOfTheAnalogPrototype)
{
    constexpr double cutoff = 2000.0;
    for (const double resonance : { 0.0, 0.3, 0.9 })
    {
        // Resonance maps linearly onto Q: 0 gives 0.707, 0.3 about 7.995, and 0.9 about 22.571.
        const auto q = resonance * 24.293 + 0.707;
        for (const double f : { 200.0, 1500.0, 2000.0, 2600.0, 9000.0 })
        {
            const auto s = analogS (f, cutoff);
            // At the cutoff s = j, this denominator reduces to j/Q, so the band-pass s/d equals Q
            // there.
            const auto d = s * s + s / q + 1.0;
            const std::pair<int, Complex> responses[] = {
                { FilterOutput::lowPass2, 1.0 / d }, { FilterOutput::bandPass2, s / d },
                { FilterOutput::highPass2, s * s / d }, { FilterOutput::bandStop2, (s * s + 1.0) / d },
            };
            for (auto [response, expected] : responses)
            {
                dsp::va::VAStateVariableFilter filter;
                filter.prepare (sampleRate);
                filter.setCutoff (cutoff, resonance, 0.0);
                // The tolerance grows with the expected gain once it exceeds 1, because resonant
                // peaks reach about 22.6.
                EXPECT_NEAR (measuredGain (filter, response, f), std::abs (expected), 2.0e-3 * std::max (1.0, std::abs (expected)))
                    << "response " << response << ", Q " << q << ", " << f << " Hz";
            }
        }
    }
}

TEST (VAStateVariableFilter, BandPassPeaksAtQAndLowPassIsUnityAtDc)
{
    dsp::va::VAStateVariableFilter filter;
    filter.prepare (sampleRate);
    filter.setCutoff (1000.0, 0.5, 0.0);
    // Resonance 0.5 gives Q = 12.8535, which the band-pass reaches at its cutoff.
    EXPECT_NEAR (measuredGain (filter, FilterOutput::bandPass2, 1000.0), 0.5 * 24.293 + 0.707, 0.02);

    // Then one second of a unit step. At DC s = 0, so 1/d = 1 is the level the low-pass must
    // settle to.
    filter.prepare (sampleRate);
    double y = 0.0;
    for (int i = 0; i < 48000; ++i)
        y = filter.process (1.0)[FilterOutput::lowPass2];
    EXPECT_NEAR (y, 1.0, 1.0e-9);
}

TEST (VAStateVariableFilter, RingsWithoutDampingAtFullResonance)
{
    dsp::va::VAStateVariableFilter filter;
    filter.prepare (sampleRate);
    filter.setCutoff (1000.0, 1.0, 0.0);
    EXPECT_DOUBLE_EQ (filter.rho, filter.g);

    // A single unit impulse followed by silence, so everything after it is free ringing.
    filter.process (1.0);
    double early = 0.0, late = 0.0;
    for (int i = 0; i < 48000; ++i)
    {
        // The first 480 samples (10 ms) set early's peak and the other 47520 set late's. Equal
        // peaks within 0.01 % mean no decay.
        const auto y = std::abs (filter.process (0.0)[FilterOutput::bandPass2]);
        (i < 480 ? early : late) = std::max (i < 480 ? early : late, y);
    }
    EXPECT_NEAR (late, early, early * 1.0e-4); // an impulse keeps ringing at full level
}

TEST (VAMoogFilter, MatchesTheLadderPrototypeIncludingPassBandCompensation)
{
    constexpr double cutoff = 1000.0;
    const struct { double resonance, compensation; } cases[] = { { 0.0, 0.0 }, { 0.5, 0.0 }, { 0.75, 0.0 }, { 0.5, 1.0 } };
    for (auto c : cases)
    {
        // The cases give k = 0, 2 and 3, and the last repeats k = 2 with full compensation.
        const auto k = 4.0 * c.resonance;
        for (const double f : { 50.0, 500.0, 1000.0, 3000.0 })
        {
            const auto s = analogS (f, cutoff);
            // At DC this is (1 + k c) / (1 + k), so k = 2 yields 1/3 without compensation and 1
            // with c = 1.
            const auto expected = std::abs ((1.0 + k * c.compensation) / (std::pow (1.0 + s, 4) + k));
            dsp::va::VAMoogFilter filter;
            filter.prepare (sampleRate);
            filter.setCutoff (cutoff, c.resonance, c.compensation);
            EXPECT_NEAR (measuredGain (filter, FilterOutput::lowPass4, f), expected, 3.0e-3 * std::max (1.0, expected))
                << "k " << k << ", c " << c.compensation << ", " << f << " Hz";
        }
    }
}

TEST (VAMoogFilter, HasDcGainOneOverOnePlusKWithoutCompensation)
{
    for (const double resonance : { 0.0, 0.25, 0.5, 0.75 }) // k = 4 self-oscillates
    {
        dsp::va::VAMoogFilter filter;
        filter.prepare (sampleRate);
        filter.setCutoff (500.0, resonance, 0.0);
        double y = 0.0;
        for (int i = 0; i < 48000; ++i)
            y = filter.process (1.0)[FilterOutput::lowPass4];
        // For example, resonance 0.75 settles to 1 / (1 + 3) = 0.25.
        EXPECT_NEAR (y, 1.0 / (1.0 + 4.0 * resonance), 1.0e-6) << resonance;
        EXPECT_EQ (filter.process (1.0)[FilterOutput::bandPass2], 0.0);
    }
}

// The low-pass path is K / D and the high-pass path K s (1 + s) / D with
// D = s^2 + (2 - K) s + 1 (the high-pass input one-pole lies outside the loop); both divided by K.
TEST (VAKorg35Filter, KeepsUnityPassBandAndPeaksAtOneOverTwoMinusKAtTheCutoff)
{
    constexpr double cutoff = 1000.0;
    for (const double resonance : { 0.0, 0.5, 0.9 })
    {
        // K is 0.707, 1.3535 and 1.8707, so the peak 1/(2 - K) at the cutoff is about 0.773, 1.547
        // and 7.73.
        const auto K = resonance * 1.293 + 0.707;
        for (const double f : { 100.0, 1000.0, 4000.0 })
        {
            const auto s = analogS (f, cutoff);
            const auto d = s * s + (2.0 - K) * s + 1.0;
            // One filter per output, so neither measurement starts from the state the other left.
            dsp::va::VAKorg35Filter low, high;
            low.prepare (sampleRate);
            low.setCutoff (cutoff, resonance, 0.0);
            high.prepare (sampleRate);
            high.setCutoff (cutoff, resonance, 0.0);
            EXPECT_NEAR (measuredGain (low, FilterOutput::lowPass2, f), std::abs (1.0 / d), 3.0e-3 * std::max (1.0, std::abs (1.0 / d)))
                << "K " << K << ", " << f << " Hz";
            // At the cutoff, s (1 + s) = j (1 + j) has magnitude sqrt 2, and at high frequencies
            // the ratio tends to 1.
            const auto highPass = std::abs (s * (1.0 + s) / d);
            EXPECT_NEAR (measuredGain (high, FilterOutput::highPass2, f), highPass, 3.0e-3 * std::max (1.0, highPass))
                << "K " << K << ", " << f << " Hz";
        }
    }
}

TEST (FilterShapers, HaveTheirLimitsAndSlopes)
{
    using dsp::va::moogShaper;
    using dsp::va::korgShaper;
    EXPECT_EQ (moogShaper (0.0), 0.0);
    // A central difference with h = 1/32, (f(h) - f(-h)) / (2h), is the slope at 0, which must be
    // 1.
    EXPECT_NEAR ((moogShaper (1.0 / 32.0) - moogShaper (-1.0 / 32.0)) * 16.0, 1.0, 1.0e-3);
    // The upper and lower saturation levels differ in magnitude.
    EXPECT_DOUBLE_EQ (moogShaper (100.0), 2.6205882195675922);
    EXPECT_NEAR (moogShaper (-100.0), -4.454999954550343, 1.0e-12);

    // Negative inputs pass unchanged at -5, and -40 is held at -32. Positive inputs are
    // compressed, with 32 giving about 2.851.
    const std::pair<double, double> korg[] = { { -5.0, -5.0 }, { -40.0, -32.0 }, { 1.0, 0.9965 }, { 2.0, 1.854 }, { 4.0, 2.301 }, { 32.0, 2.851 } };
    for (auto [x, expected] : korg)
        EXPECT_NEAR (korgShaper (x), expected, 1.0e-3) << x;
}

template <typename Filter>
void expectSilenceWithoutSubnormals (double resonance)
{
    Filter filter;
    filter.prepare (sampleRate);
    filter.setCutoff (200.0, resonance, 0.0);
    // An impulse at cutoff 200 Hz, then 7500 blocks of 64 zeros: ten seconds at 48 kHz.
    filter.process (1.0);
    for (int block = 0; block < 48000 * 10 / 64; ++block)
    {
        for (int i = 0; i < 64; ++i)
            for (auto y : filter.process (0.0).values)
                ASSERT_NE (std::fpclassify ((float) y), FP_SUBNORMAL) << block;
        filter.snapToZero(); // once per block, as the filter module does
    }
    for (auto y : filter.process (0.0).values)
        EXPECT_EQ (y, 0.0);
}

TEST (VAFilters, DecayToSilenceWithoutSubnormals)
{
    expectSilenceWithoutSubnormals<dsp::va::VAFirstOrderFilter> (0.0);
    expectSilenceWithoutSubnormals<dsp::va::VAStateVariableFilter> (0.3);
    expectSilenceWithoutSubnormals<dsp::va::VAKorg35Filter> (0.3);
    expectSilenceWithoutSubnormals<dsp::va::VAMoogFilter> (0.3);
}

/** Every response of every step of a filter tuned to `cutoff`, fed a fixed noise of unit peak. */
template <typename Filter>
std::vector<double> responsesOfNoise (double rate, double cutoff)
{
    Filter filter;
    filter.prepare (rate);
    filter.setCutoff (cutoff, 0.5, 0.5);
    // A fixed seed gives every call the same noise, so whole runs can be compared with ==.
    juce::Random random (7);
    std::vector<double> y;
    for (int i = 0; i < 4000; ++i)
        for (auto v : filter.process (2.0 * random.nextDouble() - 1.0).values)
            y.push_back (v);
    return y;
}

template <typename Filter>
void expectTunedNoHigherThanTheHighestCutoff (const char* name)
{
    // Above 0.45 fs the prewarped gain would grow towards the pole of tan at Nyquist and turn
    // negative beyond it: such a cutoff tunes the filter exactly as 0.45 fs does.
    for (const double rate : { 8000.0, 16000.0, 48000.0 })
    {
        // The reference run is at 0.45 fs, for example 3600 Hz at 8000 Hz.
        const auto highest = responsesOfNoise<Filter> (rate, 0.45 * rate);
        for (const auto y : highest)
            ASSERT_TRUE (std::isfinite (y) && std::abs (y) < 100.0) << name << " at " << rate << " Hz: " << y;

        for (const double share : { 0.4500001, 0.5, 0.56, 1.0, 3.0 })
            EXPECT_TRUE (responsesOfNoise<Filter> (rate, share * rate) == highest) << name << " at " << share << " fs, " << rate << " Hz";
    }
}

TEST (VAFilters, ACutoffAboveTheHighestTunesTheFilterToTheHighest)
{
    expectTunedNoHigherThanTheHighestCutoff<dsp::va::VAFirstOrderFilter> ("first order");
    expectTunedNoHigherThanTheHighestCutoff<dsp::va::VAStateVariableFilter> ("state variable");
    expectTunedNoHigherThanTheHighestCutoff<dsp::va::VAKorg35Filter> ("Korg-35");
    expectTunedNoHigherThanTheHighestCutoff<dsp::va::VAMoogFilter> ("Moog");
}

} // namespace
} // namespace orbo
