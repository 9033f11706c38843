/*
 * Tests VAFilter, a filter module chosen by kind and output. FilterFixture prepares one channel at
 * 48 kHz and resets the smoothing, so the first settings apply at once. gainAt feeds a one-second
 * unit sine through it in blocks of 128, updating parameters before each block, and measures the
 * amplitude at the sine's frequency over the second half. Other tests cover modulation depth in
 * cents, the glide from 20 Hz, the pass-through kind and how prepare reuses per-channel filters.
 */
#include "dsp/VAFilter.h"
#include "Spectrum.h"

#include <gtest/gtest.h>

namespace orbo
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

/** A one-channel filter module prepared at 48 kHz, ramps settled on its first settings. */
struct FilterFixture
{
    FilterFixture (int kind, int output, float cutoff, float resonance = 0.0f)
    {
        auto& p = filter.parameters;
        p.kind.value = kind;
        p.output.value = output;
        p.cutoff.value = cutoff;
        p.resonance.value = resonance;
        filter.prepare ({ sampleRate, blockSize, 1 });
        filter.updateParameters();
        p.resetSmoothing (sampleRate, VAFilter::filterSmoothingSeconds); // jumps the first glide
    }

    /** Runs a unit sine through the module and returns the gain at its frequency. */
    double gainAt (double frequency)
    {
        // 48000 samples are exactly 375 blocks of 128, so the copy below never reads past the
        // signal's end.
        const auto x = test::sine (frequency, sampleRate, 48000);
        std::vector<double> y;
        juce::AudioBuffer<float> buffer (1, blockSize);
        for (size_t start = 0; start < x.size(); start += blockSize)
        {
            std::copy (x.begin() + (long) start, x.begin() + (long) start + blockSize, buffer.getWritePointer (0));
            filter.updateParameters();
            filter.process (juce::dsp::AudioBlock<float> (buffer), false);
            y.insert (y.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        // The first half is skipped so that the filter's transient has died out.
        return test::amplitudeAt (y, frequency, sampleRate, y.size() / 2);
    }

    VAFilter filter;
};

TEST (VAFilter, FiltersWithTheSelectedKindAndResponse)
{
    // A first-order low-pass at its cutoff passes 1/√2, about -3 dB.
    EXPECT_NEAR (FilterFixture (VAFilter::firstOrder, dsp::FilterOutput::lowPass1, 1000.0f).gainAt (1000.0), 1.0 / std::sqrt (2.0), 2.0e-3);
    EXPECT_NEAR (FilterFixture (VAFilter::stateVariable, dsp::FilterOutput::bandPass2, 1000.0f, 0.5f).gainAt (1000.0), 0.5 * 24.293 + 0.707, 0.03);
    EXPECT_NEAR (FilterFixture (VAFilter::moog, dsp::FilterOutput::lowPass4, 1000.0f, 0.5f).gainAt (1000.0), 0.5, 2.0e-3);
    // Exact zero: a Moog filter asked for bandPass2 must give silence.
    EXPECT_EQ (FilterFixture (VAFilter::moog, dsp::FilterOutput::bandPass2, 1000.0f).gainAt (1000.0), 0.0);
}

TEST (VAFilter, CutoffModulationIsInCentsOfTheLimitsRatio)
{
    // range 100..400 Hz: two octaves, 2400 cents; a modulation of 0.5 raises 500 Hz to 1000 Hz
    FilterFixture f (VAFilter::firstOrder, dsp::FilterOutput::lowPass1, 500.0f);
    juce::AudioBuffer<float> modulation (1, blockSize);
    juce::FloatVectorOperations::fill (modulation.getWritePointer (0), 0.5f, blockSize);
    // With limits of 100 and 400 Hz, the depth is 1200 × log2 (400 / 100) = 2400 cents. A
    // modulation of 0.5 is one octave, so 500 Hz becomes 1000 Hz, where the low-pass passes 1/√2.
    f.filter.cutoffModulation = { true, juce::dsp::AudioBlock<float> (modulation), 100.0f, 400.0f };
    EXPECT_FLOAT_EQ (f.filter.getCutoffModulationDepth(), 2400.0f);
    EXPECT_NEAR (f.gainAt (1000.0), 1.0 / std::sqrt (2.0), 2.0e-3);
}

TEST (VAFilter, GlidesGeometricallyFromTwentyHertzAfterConstruction)
{
    VAFilter filter;
    filter.parameters.cutoff.value = 2000.0f;
    filter.prepare ({ sampleRate, blockSize, 1 });
    filter.updateParameters();

    // 0.1 s = 4800 samples; halfway the cutoff is the geometric mean of 20 and 2000 Hz
    juce::AudioBuffer<float> buffer (1, blockSize);
    buffer.clear();
    // 18 blocks of 128 make 2304 samples. The sub-block of 2400 % 128 = 96 brings the total to
    // 2400, half of the 4800-sample glide, where √(20 × 2000) = 200 Hz.
    for (int i = 0; i < 2400 / blockSize; ++i)
        filter.process (juce::dsp::AudioBlock<float> (buffer), false);
    filter.process (juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, 2400 % blockSize), false);
    EXPECT_NEAR (filter.getCurrentCutoff(), 200.0f, 0.01f);
}

TEST (VAFilter, KindFourLeavesTheBlockAndTheRampsAlone)
{
    VAFilter filter;
    filter.parameters.kind.value = VAFilter::noFilter;
    filter.parameters.cutoff.value = 2000.0f;
    filter.prepare ({ sampleRate, blockSize, 1 });
    filter.updateParameters();

    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, blockSize);
    filter.process (juce::dsp::AudioBlock<float> (buffer), false);
    // The samples come back untouched, and the cutoff is never stepped, so it stays at the 20 Hz
    // it starts from.
    EXPECT_EQ (buffer.getSample (0, blockSize - 1), 0.5f);
    EXPECT_EQ (filter.getCurrentCutoff(), 20.0f);
}

TEST (VAFilter, PreparingTheSameChannelCountClearsTheFiltersWithoutRebuildingThem)
{
    VAFilter filter;
    filter.prepare ({ sampleRate, blockSize, 1 });
    ASSERT_EQ (filter.stateVariableFilters.size(), 1u);
    ASSERT_EQ (filter.moogFilters.size(), 1u);
    const auto* svf = filter.stateVariableFilters.front().get();
    // State is set here so that the next prepare can be seen to clear it.
    filter.stateVariableFilters.front()->s1 = 1.0;

    filter.prepare ({ sampleRate, blockSize, 1 });
    // With the same channel count, the same object survives and its state is zeroed.
    EXPECT_EQ (filter.stateVariableFilters.front().get(), svf);
    EXPECT_EQ (svf->s1, 0.0);

    filter.prepare ({ sampleRate, blockSize, 2 });
    // With two channels, the per-channel filter vectors grow.
    EXPECT_EQ (filter.korg35Filters.size(), 2u);
}

} // namespace
} // namespace orbo
