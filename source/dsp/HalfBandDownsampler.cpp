#include "dsp/HalfBandDownsampler.h"

namespace orbo::dsp
{

void HalfBandDownsampler::prepare (const std::vector<StageDesign>& designs, size_t channels, size_t maximumBlockSize, float fractionalDelay)
{
    numChannels = channels;
    numGroups = (channels + lanes - 1) / lanes;
    stages.clear();
    intermediate.clear();
    supported = ! designs.empty();

    for (const auto& design : designs)
    {
        auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (design.transitionWidth,
                                                                                                         design.stopbandDecibels);
        Stage stage;
        for (int i = 0; i < structure.directPath.size(); ++i)
            stage.coefficients.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
        for (int i = 1; i < structure.delayedPath.size(); ++i)
            stage.coefficients.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

        const auto numSections = stage.coefficients.size();
        stage.directSections = numSections - numSections / 2;
        stage.state.assign (numGroups * numSections, Register::expand (0.0f));
        stage.delayed.assign (numGroups, Register::expand (0.0f));
        supported = supported && numSections <= maximumSections;
        stages.push_back (std::move (stage));
    }

    // Stage s reads 2^(s + 1) x the host samples.
    for (size_t s = 0; s + 1 < stages.size(); ++s)
        intermediate.emplace_back ((int) channels, (int) (maximumBlockSize << (s + 1)));

    const auto longest = maximumBlockSize << stages.size();
    silence.assign (longest, 0.0f);
    discard.assign (longest, 0.0f);

    // The delay line of the oversampler: whole part and fraction, the fraction kept at 0.618 or
    // above by borrowing a sample, and the Thiran coefficient of the fraction.
    delayed = fractionalDelay > 0.0f;
    auto delayInt = (int) std::floor (fractionalDelay);
    auto delayFrac = fractionalDelay - (float) delayInt;
    if (delayFrac < 0.618f && delayInt >= 1)
    {
        ++delayFrac;
        --delayInt;
    }
    alpha = (1.0f - delayFrac) / (1.0f + delayFrac);
    supported = supported && (! delayed || delayInt == 0);
    previousInput.assign (channels, 0.0f);
    previousOutput.assign (channels, 0.0f);
}

void HalfBandDownsampler::process (const juce::dsp::AudioBlock<float>& input, juce::dsp::AudioBlock<float>& output) noexcept
{
    jassert (supported && output.getNumChannels() <= numChannels && input.getNumChannels() >= output.getNumChannels());
    const auto channels = output.getNumChannels();
    const auto numOutput = output.getNumSamples();

    const float* readPointers[64];
    float* writePointers[64];
    const auto numPointers = numGroups * lanes;
    jassert (numPointers <= 64);

    for (size_t s = stages.size(); s-- > 0;)
    {
        const auto outputSamples = numOutput << s;

        for (size_t c = 0; c < numPointers; ++c)
        {
            const auto real = c < channels;
            readPointers[c] = ! real ? silence.data()
                                     : (s + 1 == stages.size() ? input.getChannelPointer (c) : intermediate[s].getReadPointer ((int) c));
            writePointers[c] = ! real ? discard.data()
                                      : (s == 0 ? output.getChannelPointer (c) : intermediate[s - 1].getWritePointer ((int) c));
        }

        processStage (stages[s], readPointers, writePointers, outputSamples);
    }

    if (delayed)
        delayByFraction (output);
}

void HalfBandDownsampler::processStage (Stage& stage, const float* const* input, float* const* output, size_t numOutput) noexcept
{
    const auto numSections = stage.coefficients.size();
    const auto direct = stage.directSections;
    const auto half = Register::expand (0.5f);

    Register coefficients[maximumSections];
    for (size_t n = 0; n < numSections; ++n)
        coefficients[n] = Register::expand (stage.coefficients[n]);

    for (size_t group = 0; group < numGroups; ++group)
    {
        const auto* const* in = input + group * lanes;
        auto* const* out = output + group * lanes;
        auto* state = stage.state.data() + group * numSections;

        Register s[maximumSections];
        for (size_t n = 0; n < numSections; ++n)
            s[n] = state[n];
        auto previous = stage.delayed[group];

        alignas (16) float even[lanes], odd[lanes], result[lanes];

        for (size_t i = 0; i < numOutput; ++i)
        {
            for (size_t lane = 0; lane < lanes; ++lane)
            {
                even[lane] = in[lane][i << 1];
                odd[lane] = in[lane][(i << 1) + 1];
            }

            // y = a x + s, s = x - a y, section by section: the direct path on the even sample...
            auto x = Register::fromRawArray (even);
            for (size_t n = 0; n < direct; ++n)
            {
                const auto y = coefficients[n] * x + s[n];
                s[n] = x - coefficients[n] * y;
                x = y;
            }
            const auto directOut = x;

            // ...the delayed path on the odd one.
            x = Register::fromRawArray (odd);
            for (size_t n = direct; n < numSections; ++n)
            {
                const auto y = coefficients[n] * x + s[n];
                s[n] = x - coefficients[n] * y;
                x = y;
            }

            ((previous + directOut) * half).copyToRawArray (result);
            previous = x;

            for (size_t lane = 0; lane < lanes; ++lane)
                out[lane][i] = result[lane];
        }

        for (size_t n = 0; n < numSections; ++n)
            state[n] = s[n];
        stage.delayed[group] = previous;
    }

    // The allpass states that decayed below 1e-8 become 0, as the oversampler keeps them.
    for (auto& section : stage.state)
        for (size_t lane = 0; lane < lanes; ++lane)
        {
            auto value = section.get (lane);
            juce::dsp::util::snapToZero (value);
            section.set (lane, value);
        }
}

void HalfBandDownsampler::delayByFraction (juce::dsp::AudioBlock<float>& output) noexcept
{
    for (size_t channel = 0; channel < output.getNumChannels(); ++channel)
    {
        auto* x = output.getChannelPointer (channel);
        auto before = previousInput[channel];
        auto y = previousOutput[channel];

        for (size_t i = 0; i < output.getNumSamples(); ++i)
        {
            const auto current = x[i];
            y = before + alpha * (current - y);
            before = current;
            x[i] = y;
        }

        previousInput[channel] = before;
        previousOutput[channel] = y;
    }
}

} // namespace orbo::dsp
