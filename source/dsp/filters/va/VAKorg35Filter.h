#pragma once

#include "dsp/filters/va/VAFirstOrderFilter.h"

#include <cmath>

namespace orbo::dsp::va
{

/** The Korg-35 topology in zero-delay-feedback form: two one-poles with a resonance K fed back
    through a third, giving a two-pole low-pass K / (s^2 + (2 - K) s + 1) and, on a parallel
    path a high-pass s (1 + s) / (s^2 + (2 - K) s + 1) (its input one-pole high-pass sits outside
    the loop). Outputs are divided by K, so resonance changes the
    shape (peak 1 / (2 - K) at the cutoff, self-oscillation at K = 2) but not the pass-band
    level. Resonance 0..1 maps to K 0.707..2; the optional diode-clipper curve sits inside the loop. */
class VAKorg35Filter final : public IFilterBase
{
public:
    void prepare (double sampleRate) noexcept override
    {
        halfSamplePeriod = 1.0 / (2.0 * sampleRate);
        for (auto* onePole : onePoles())
            onePole->prepare (sampleRate);
        updateCoefficients();
    }

    void setCutoff (double cutoffHz, double resonanceToUse, double) noexcept override
    {
        const auto k = resonanceToUse * 1.2930000000000001 + 0.707;
        if (approximatelyEqual (cutoffHz, cutoff) && approximatelyEqual (k, resonance))
            return;

        cutoff = cutoffHz;
        resonance = k;
        K = k;
        updateCoefficients();
    }

    void updateCoefficients() noexcept override
    {
        g = std::tan (prewarpingAngle (cutoff, halfSamplePeriod));
        G = g / (1.0 + g);
        for (auto* onePole : onePoles())
            onePole->G = G;

        alpha0 = 1.0 / (1.0 - K * G + K * G * G);
        lp2.beta = (1.0 - G) * K / (1.0 + g);
        hp3.beta = -1.0 / (1.0 + g);
        hp2.beta = -G / (1.0 + g);
        lp3.beta = 1.0 / (1.0 + g);
    }

    FilterOutput process (double x) noexcept override
    {
        double hp;

        // low-pass path
        const auto y1 = lp1.tickMatched (x);
        auto u = (y1 + lp2.feedback() + hp3.feedback()) * alpha0;
        if (nonLinear)
            u = korgShaper (u);
        const auto lp = lp2.tick (u, hp);
        const auto y = K * lp;
        const auto yMatched = K * (lp + G * hp);
        hp3.tick (y, hp);

        // high-pass path
        hp1.tick (x, hp);
        auto u2 = (hp + hp2.feedback() + lp3.feedback()) * alpha0;
        if (nonLinear)
            u2 = korgShaper (u2);
        const auto yHigh = K * u2;
        hp2.tick (yHigh, hp);
        lp3.tick (hp, hp);

        FilterOutput out;
        const auto scale = K > 0.0 ? 1.0 / K : 1.0;
        out[FilterOutput::lowPass2] = y * scale;
        out[FilterOutput::matchedLowPass2] = yMatched * scale;
        out[FilterOutput::highPass2] = yHigh * scale;
        return out;
    }

    void setNonLinear (bool shouldSaturate) noexcept override { nonLinear = shouldSaturate; }

    /** Clears states that decayed below -300 dB (once per block): no subnormals. */
    void snapToZero() noexcept
    {
        for (auto* onePole : onePoles())
            onePole->snapToZero();
    }

    /** Takes another filter's coefficients, keeping this one's state. */
    void copyCoefficientsFrom (const VAKorg35Filter& other) noexcept
    {
        G = other.G;
        K = other.K;
        alpha0 = other.alpha0;
        g = other.g;
        auto mine = onePoles();
        auto theirs = const_cast<VAKorg35Filter&> (other).onePoles();
        for (size_t i = 0; i < mine.size(); ++i)
        {
            mine[i]->G = theirs[i]->G;
            mine[i]->beta = theirs[i]->beta;
        }
    }

    double G = 0.0;
    double K = 0.0;
    double alpha0 = 1.0;
    double g = 0.0;
    VAFirstOrderFilter lp1, lp2, hp3; // low-pass path: input, main, feedback high-pass
    VAFirstOrderFilter hp1, hp2, lp3; // high-pass path: input, main, feedback low-pass
    double halfSamplePeriod = 1.0 / (2.0 * 44100.0);
    bool nonLinear = false;

private:
    std::array<VAFirstOrderFilter*, 6> onePoles() noexcept { return { &lp1, &lp2, &hp3, &hp1, &hp2, &lp3 }; }
};

} // namespace orbo::dsp::va
