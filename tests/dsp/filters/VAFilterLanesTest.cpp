#include "dsp/filters/VAFilter.h"

#include <gtest/gtest.h>

#include <random>

namespace orbo
{
namespace
{

constexpr double sampleRate = 96000.0;
constexpr int maximumBlock = 300;
constexpr int length = 9000;

/** The filter module's arithmetic written the plain way, one sample at a time: the settings'
    ramps (read from a module's parameters that never filters), the cutoff times
    std::exp2 (cents / 1200) within the limits, coefficients recomputed only when the cutoff or Q
    really changed, g = tan (pi fc / fs) by std::tan (the Pade approximation for the one-pole),
    the recursions as their equations, the states snapped to zero after each block. */
class ScalarReference
{
public:
    ScalarReference (const VAFilter& module, int channels)
    {
        settings.parameters.kind.value = module.parameters.kind.value;
        settings.cutoffLimits = module.cutoffLimits;
        settings.prepare ({ sampleRate, maximumBlock, 1 });
        states.resize ((size_t) channels);
    }

    /** Copies the module's settings (which the test changes on both) before a block. */
    void follow (const VAFilter& module)
    {
        auto& p = settings.parameters;
        p.gain.value = module.parameters.gain.value;
        p.cutoff.value = module.parameters.cutoff.value;
        p.resonance.value = module.parameters.resonance.value;
        p.output.value = module.parameters.output.value;
        settings.cutoffModulation = module.cutoffModulation;
        settings.resonanceModulation = module.resonanceModulation;
        settings.updateParameters();
    }

    /** Ends the settings' first glide at once, as settle() does for the module. */
    void settle() { settings.parameters.resetSmoothing (sampleRate, VAFilter::filterSmoothingSeconds); }

    void process (float* const* channels, size_t n)
    {
        auto& p = settings.parameters;
        const auto depth = settings.getCutoffModulationDepth();
        const auto& m1 = settings.cutoffModulation;
        const auto& m2 = settings.resonanceModulation;
        for (size_t i = 0; i < n; ++i)
        {
            const auto gain = p.gain.nextValue();
            auto cutoff = p.cutoff.nextValue();
            if (const auto cents = m1.connected ? m1[i] * depth : 0.0f; ! approximatelyEqual (cents, 0.0f))
                cutoff *= std::exp2 (cents / 1200.0f);
            cutoff = juce::jlimit (settings.cutoffLimits.minimum, settings.cutoffLimits.maximum, cutoff);
            const auto resonance = juce::jlimit (m2.minimum, m2.maximum, p.resonance.nextValue() + (m2.connected ? m2[i] : 0.0f));
            tune (cutoff, resonance);

            for (size_t channel = 0; channel < states.size(); ++channel)
            {
                auto& x = channels[channel][i];
                x = (float) step ((double) (x * gain), states[channel], p.output.current);
            }
        }

        for (auto& state : states)
            for (auto* s : { &state.s1, &state.s2 })
                if (! (*s < -1.0e-15 || *s > 1.0e-15))
                    *s = 0.0;
    }

private:
    struct State
    {
        double s1 = 0.0, s2 = 0.0;
    };

    bool stateVariable() const { return settings.parameters.kind.value == VAFilter::stateVariable; }

    void tune (float cutoffHz, float resonance)
    {
        const auto c = (double) cutoffHz, q = stateVariable() ? (double) resonance * 24.293 + 0.707 : 0.0;
        if (tuned && approximatelyEqual (c, tunedCutoff) && approximatelyEqual (q, tunedQ))
            return;

        tuned = true;
        tunedCutoff = c;
        tunedQ = q;
        const auto angle = std::min (juce::MathConstants<double>::pi * c / sampleRate, juce::MathConstants<double>::pi * 0.45);
        if (stateVariable())
        {
            g = std::tan (angle);
            const auto damping = 1.0 / (2.0 * q);
            alpha0 = 1.0 / (1.0 + 2.0 * damping * g + g * g);
            rho = q > 24.9 ? g : 2.0 * damping + g;
            const auto k = sampleRate / (2.0 * std::min (c, 0.45 * sampleRate));
            sigma = 1.0 / (g * k * k);
        }
        else
        {
            const auto a = angle * angle;
            const auto pade = (((a - 378.0) * a + 17325.0) * a - 135135.0) * angle / (((28.0 * a - 3150.0) * a + 62370.0) * a - 135135.0);
            g = pade / (1.0 + pade);
        }
    }

    double step (double x, State& s, int response) const
    {
        using R = dsp::FilterOutput;
        if (! stateVariable())
        {
            const auto v = (x - s.s1) * g;
            const auto lp = v + s.s1;
            s.s1 = lp + v;
            const auto hp = x - lp;
            switch (response)
            {
                case R::lowPass1:        return lp;
                case R::highPass1:       return hp;
                case R::allPass1:        return lp - hp;
                case R::matchedLowPass1: return lp + g * hp;
                default:                 return 0.0;
            }
        }

        const auto hp = (x - rho * s.s1 - s.s2) * alpha0;
        const auto bp = s.s1 + g * hp;
        const auto lp = s.s2 + g * bp;
        const auto s1Before = s.s1;
        s.s1 = bp + g * hp;
        s.s2 = lp + g * bp;
        switch (response)
        {
            case R::highPass2:       return hp;
            case R::bandPass2:       return bp;
            case R::lowPass2:        return lp;
            case R::bandStop2:       return hp + lp;
            case R::matchedLowPass2: return lp + sigma * s1Before;
            default:                 return 0.0;
        }
    }

    VAFilter settings; // its parameters' ramps only
    std::vector<State> states;
    bool tuned = false;
    double tunedCutoff = 0.0, tunedQ = 0.0, g = 0.0, rho = 0.0, alpha0 = 0.0, sigma = 0.0;
};

/** How the module is driven: one module of one or two channels through process(), or two
    one-channel modules through processTogether(). */
enum class Path { process, twoChannels, together };

struct Case
{
    int kind;
    int output, secondOutput; // the second module's, when there is one
    float cutoff, resonance;
    bool cutoffModulated, resonanceModulated, gliding, gainRamps;
    Path path;
    bool settled = false; // the first glide from 20 Hz ended at once: the cutoff holds between glides
};

/** Runs the case over noise in random block lengths (1 to 300, starting with 1, 2 and 3) and
    returns the largest deviation of any sample from the reference, relative to the reference's
    peak. (Relative to each sample's own magnitude, samples near a zero crossing would measure the
    float output's rounding: a cutoff one float ulp away, as a one-ulp exp2f gives it, already
    moves a resonant output by about Q ulps of its level.) */
double largestDeviation (const Case& c, unsigned seed)
{
    const auto modules = c.path == Path::together ? 2 : 1;
    const auto channels = c.path == Path::twoChannels ? 2 : 1;
    juce::AudioBuffer<float> cutoffs (1, length), resonances (1, length), input (2, length), output (2, length), expected (2, length);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < length; ++i)
    {
        // a bend that sweeps past the upper limit and back, and a jumpy resonance
        cutoffs.setSample (0, i, 1.1f * std::sin ((float) i * 0.0021f) + (i % 700 < 5 ? 0.3f : 0.0f));
        resonances.setSample (0, i, 0.35f + 0.3f * std::sin ((float) i * 0.0047f) + (i % 911 == 0 ? 0.2f : 0.0f));
        for (int channel = 0; channel < 2; ++channel)
            input.setSample (channel, i, i > 7000 && i < 7600 ? 0.0f : noise (random)); // a rest in the middle
    }
    output.makeCopyOf (input);
    expected.makeCopyOf (input);

    VAFilter module[2];
    std::vector<std::unique_ptr<ScalarReference>> references;
    for (int m = 0; m < modules; ++m)
    {
        auto& p = module[m].parameters;
        p.kind.value = c.kind;
        p.output.value = m == 0 ? c.output : c.secondOutput;
        p.cutoff.value = c.cutoff * (m == 0 ? 1.0f : 1.7f);
        p.resonance.value = c.resonance;
        module[m].cutoffLimits = { 80.0f, 48000.0f }; // above the highest cutoff, 0.45 fs
        module[m].prepare ({ sampleRate, maximumBlock, (juce::uint32) channels });
        references.push_back (std::make_unique<ScalarReference> (module[m], channels));
        if (c.settled)
        {
            module[m].updateParameters();
            module[m].parameters.resetSmoothing (sampleRate, VAFilter::filterSmoothingSeconds);
            references.back()->follow (module[m]);
            references.back()->settle();
        }
    }

    std::uniform_int_distribution<int> blockLength (1, maximumBlock);
    int blocks = 0;
    for (int start = 0; start < length; ++blocks)
    {
        const auto n = std::min (blocks < 3 ? blocks + 1 : blockLength (random), length - start);
        for (int m = 0; m < modules; ++m)
        {
            auto& filter = module[m];
            if (c.gliding && blocks % 17 == 5)
                filter.parameters.cutoff.value *= blocks % 34 == 5 ? 2.5f : 0.4f;
            if (c.gainRamps && blocks % 13 == 2)
                filter.parameters.gain.value = blocks % 26 == 2 ? 0.4f : 1.0f;
            const auto sub = [&] (juce::AudioBuffer<float>& buffer) { return juce::dsp::AudioBlock<float> (buffer).getSubBlock ((size_t) start, (size_t) n); };
            filter.cutoffModulation = { c.cutoffModulated, sub (cutoffs), 100.0f, 3200.0f };
            filter.resonanceModulation = { c.resonanceModulated, sub (resonances), 0.0f, 1.0f };
            filter.updateParameters();
            references[(size_t) m]->follow (filter);

            float* samples[2] = { expected.getWritePointer (m, start), expected.getWritePointer (1, start) };
            references[(size_t) m]->process (samples, (size_t) n);
        }

        juce::dsp::AudioBlock<float> block = juce::dsp::AudioBlock<float> (output).getSubBlock ((size_t) start, (size_t) n);
        auto first = block.getSingleChannelBlock (0), second = block.getSingleChannelBlock (1);
        switch (c.path)
        {
            case Path::process:     module[0].process (first, false); break;
            case Path::twoChannels: module[0].process (block, false); break;
            case Path::together:    VAFilter::processTogether (module[0], first, module[1], second); break;
        }
        start += n;
    }

    const auto lanes = std::max (modules, channels);
    double deviation = 0.0;
    for (int channel = 0; channel < lanes; ++channel)
    {
        const auto* y = output.getReadPointer (channel);
        const auto* reference = expected.getReadPointer (channel);
        const auto peak = (double) expected.getMagnitude (channel, 0, length);
        for (int i = 0; i < length; ++i)
            deviation = std::max (deviation, std::abs ((double) y[i] - (double) reference[i]) / peak);
    }
    return deviation;
}

// Every path through the module (one lane, two lanes of one module's channels, two modules
// side by side) against today's scalar arithmetic: each response of both linear kinds, steady
// settings (whose steps go in fours, a block's last few alone), moving settings, runs whose
// coefficients hold while a modulation moves (a cutoff held at its limit), a
// resonance that drives the state-variable filter into self-oscillation, gain ramps, block
// lengths from 1 sample up, silence into a filter at rest, a held cutoff modulated beyond a limit. Per sample within 1e-6 of the peak
// (an error of 1e-7 in tan fails this).
TEST (VAFilterLanes, EveryPathGivesTodaysArithmeticWithinOnePartPerMillion)
{
    using R = dsp::FilterOutput;
    constexpr auto sv = VAFilter::stateVariable;
    constexpr auto fo = VAFilter::firstOrder;
    const Case cases[] = {
        // kind, outputs, cutoff, resonance, cutoff/resonance modulated, gliding, gain ramps, path
        { sv, R::bandPass2, R::bandPass2, 3000.0f, 0.3f, false, false, false, false, Path::process },
        { sv, R::bandPass2, R::bandPass2, 3000.0f, 0.3f, true, true, true, true, Path::process },
        { sv, R::highPass2, R::highPass2, 800.0f, 0.1f, true, false, false, false, Path::process },
        { sv, R::lowPass2, R::lowPass2, 5000.0f, 0.6f, false, true, true, false, Path::process },
        { sv, R::bandStop2, R::bandStop2, 1500.0f, 0.2f, true, false, true, false, Path::process },
        { sv, R::matchedLowPass2, R::matchedLowPass2, 2000.0f, 0.4f, true, true, false, true, Path::process },
        { sv, R::bandPass2, R::bandPass2, 1200.0f, 1.0f, true, false, false, false, Path::process },
        { sv, R::lowPass2, R::lowPass2, 2500.0f, 0.5f, true, true, true, false, Path::twoChannels },
        { sv, R::bandPass2, R::bandPass2, 3000.0f, 0.3f, true, false, false, false, Path::process },
        { sv, R::lowPass2, R::lowPass2, 40000.0f, 0.8f, true, false, false, false, Path::process }, // long runs held at the limit
        { sv, R::bandPass2, R::matchedLowPass2, 900.0f, 0.5f, true, true, true, false, Path::together },
        { sv, R::highPass2, R::bandPass2, 900.0f, 0.5f, false, false, false, false, Path::together },
        { fo, R::lowPass1, R::lowPass1, 9000.0f, 0.0f, false, false, false, false, Path::process },
        { fo, R::highPass1, R::highPass1, 120.0f, 0.0f, true, false, true, true, Path::process },
        { fo, R::allPass1, R::allPass1, 700.0f, 0.0f, true, false, false, false, Path::twoChannels },
        { fo, R::matchedLowPass1, R::matchedLowPass1, 4000.0f, 0.0f, false, false, true, false, Path::process },
        { fo, R::lowPass1, R::lowPass1, 2000.0f, 0.0f, false, true, false, false, Path::process }, // moving settings, a gain that holds
        { fo, R::lowPass1, R::highPass1, 9000.0f, 0.0f, false, false, false, false, Path::together },
        { fo, R::lowPass1, R::highPass1, 9000.0f, 0.0f, true, false, true, true, Path::together },
        { fo, R::matchedLowPass1, R::allPass1, 500.0f, 0.0f, true, false, false, false, Path::together },
        // a held cutoff that its modulation takes beyond either limit for whole runs, and back
        { sv, R::bandPass2, R::bandPass2, 3000.0f, 0.3f, true, false, false, false, Path::process, true },
        { sv, R::lowPass2, R::highPass2, 2000.0f, 0.6f, true, false, false, false, Path::together, true },
        { sv, R::bandPass2, R::bandPass2, 3000.0f, 0.3f, true, true, true, true, Path::twoChannels, true },
        { fo, R::lowPass1, R::highPass1, 3000.0f, 0.0f, true, false, false, false, Path::together, true },
    };

    for (const auto& c : cases)
        EXPECT_LT (largestDeviation (c, (unsigned) (&c - cases) + 1), 1.0e-6) << "case " << &c - cases;
}

} // namespace
} // namespace orbo
