#pragma once

#include "dsp/filters/va/VAFirstOrderFilter.h"

namespace orbo::dsp::va
{

/** The four-pole transistor ladder in zero-delay-feedback form: H (s) = (1 + k c) / ((1 + s)^4 + k),
    solved per sample as u = ((1 + k c) x - k S) / (1 + k G^4), S the ladder's state feedback.
    Resonance 0..1 maps to k 0..4 (self-oscillation at 4); c (the third parameter, 0..1) restores
    the pass band that the feedback takes away (DC gain (1 + k c) / (1 + k)). The four taps give
    one- to four-pole low-passes; a second chain of matched one-poles gives their matched forms. */
class VAMoogFilter final : public IFilterBase
{
public:
    void prepare (double sampleRate) noexcept override
    {
        halfSamplePeriod = 1.0 / (2.0 * sampleRate);
        for (size_t i = 0; i < 4; ++i)
        {
            ladder[i].prepare (sampleRate);
            chain[i].prepare (sampleRate);
        }
        updateCoefficients();
    }

    void setCutoff (double cutoffHz, double resonanceToUse, double thirdToUse) noexcept override
    {
        third = thirdToUse;
        const auto mapped = 4.0 * resonanceToUse;
        if (approximatelyEqual (cutoffHz, cutoff) && approximatelyEqual (mapped, resonance))
            return;

        cutoff = cutoffHz;
        resonance = mapped;
        k = mapped;
        updateCoefficients();
    }

    void updateCoefficients() noexcept override
    {
        const auto g = tanApproximation (prewarpingAngle (cutoff, halfSamplePeriod));
        G = g / (1.0 + g);
        oneOverOnePlusG = 1.0 / (1.0 + g);
        alpha0 = 1.0 / (1.0 + k * G * G * G * G);
        betas = { G * G * G * oneOverOnePlusG, G * G * oneOverOnePlusG, G * oneOverOnePlusG, oneOverOnePlusG };

        for (size_t i = 0; i < 4; ++i)
        {
            ladder[i].G = chain[i].G = G;
            ladder[i].beta = chain[i].beta = betas[i];
        }
    }

    FilterOutput process (double x) noexcept override
    {
        auto S = 0.0;
        for (auto& stage : ladder)
            S += stage.feedback();
        if (nonLinear)
            S = moogShaper (S);

        const auto u = ((1.0 + k * third) * x - k * S) * alpha0;

        FilterOutput out;
        double hp;
        auto lp = u, matched = u;
        for (size_t i = 0; i < 4; ++i)
        {
            lp = ladder[i].tick (lp, hp);
            matched = chain[i].tickMatched (matched);
            out[FilterOutput::lowPass1 + (int) i] = lp;
            out[FilterOutput::matchedLowPass1 + (int) i] = matched;
        }
        return out;
    }

    void setNonLinear (bool shouldSaturate) noexcept override { nonLinear = shouldSaturate; }

    /** Clears states that decayed below -300 dB (once per block): no subnormals. */
    void snapToZero() noexcept
    {
        for (size_t i = 0; i < 4; ++i)
        {
            ladder[i].snapToZero();
            chain[i].snapToZero();
        }
    }

    /** Takes another filter's coefficients (including the pass-band compensation), keeping
        this one's state. */
    void copyCoefficientsFrom (const VAMoogFilter& other) noexcept
    {
        k = other.k;
        third = other.third;
        G = other.G;
        alpha0 = other.alpha0;
        betas = other.betas;
        oneOverOnePlusG = other.oneOverOnePlusG;
        for (size_t i = 0; i < 4; ++i)
        {
            ladder[i].G = chain[i].G = G;
            ladder[i].beta = chain[i].beta = betas[i];
        }
    }

    double k = 0.0;
    double G = 0.0;
    double alpha0 = 1.0;
    std::array<double, 4> betas {};
    double oneOverOnePlusG = 1.0;
    std::array<VAFirstOrderFilter, 4> ladder;
    std::array<VAFirstOrderFilter, 4> chain;
    double halfSamplePeriod = 1.0 / (2.0 * 44100.0);
    bool nonLinear = false;
};

} // namespace orbo::dsp::va
