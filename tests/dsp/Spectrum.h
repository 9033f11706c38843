#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace orbo::test
{

/** Averaged power spectrum (Welch, Hann window, half-overlapping frames of 2^order samples):
    bin k holds the mean power at k x sampleRate / 2^order. */
inline std::vector<double> powerSpectrum (const std::vector<float>& signal, int order)
{
    const auto size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window ((size_t) size, juce::dsp::WindowingFunction<float>::hann, false);

    std::vector<double> power ((size_t) size / 2 + 1, 0.0);
    std::vector<float> frame ((size_t) size * 2);
    int frames = 0;

    for (size_t start = 0; start + (size_t) size <= signal.size(); start += (size_t) size / 2, ++frames)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        std::copy (signal.begin() + (long) start, signal.begin() + (long) start + size, frame.begin());
        window.multiplyWithWindowingTable (frame.data(), (size_t) size);
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);

        for (size_t k = 0; k < power.size(); ++k)
            power[k] += (double) frame[k] * (double) frame[k];
    }

    for (auto& p : power)
        p /= std::max (frames, 1);

    return power;
}

/** Sine of amplitude 1 at a frequency, n samples. */
inline std::vector<float> sine (double frequency, double sampleRate, int n)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
    return x;
}

/** Amplitude of the component at a frequency: correlation with sine and cosine over the last
    whole-cycle span of the signal, after `skip` samples of settling. */
inline double amplitudeAt (const std::vector<double>& signal, double frequency, double sampleRate, size_t skip)
{
    const auto period = sampleRate / frequency;
    const auto cycles = std::floor ((double) (signal.size() - skip) / period);
    const auto length = (size_t) std::floor (cycles * period);
    double re = 0.0, im = 0.0;
    for (size_t i = skip; i < skip + length; ++i)
    {
        const auto phase = juce::MathConstants<double>::twoPi * frequency * (double) i / sampleRate;
        re += signal[i] * std::cos (phase);
        im += signal[i] * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / (double) length;
}

} // namespace orbo::test
