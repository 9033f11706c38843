/*
 * Blends two channels into a destination with equal-power gains taken from a smoothed position
 * plus a scaled modulation. process() takes the cheapest path that holds. When nothing moves, it
 * uses vector operations with one gain pair. When only the modulation is connected and it holds
 * still, it uses one gain pair in a scalar loop. Otherwise it computes new gains for each sample
 * while the ramp steps.
 */
#include "dsp/CrossFader.h"

#include "dsp/EqualPowerGains.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace orbo
{

void CrossFader::Parameters::resetSmoothing (double newSampleRate, double seconds) noexcept
{
    position.resetRamp (rampLengthFor (newSampleRate, seconds));
}

void CrossFader::process (Channels c, int start, int count) noexcept
{
    auto& position = parameters.position;
    position.updateBipolar();

    auto* destination = c.destination + start;
    const auto* first = c.first + start;
    const auto* second = c.second + start;

    if (! position.isRamping() && ! positionModulation.connected)
    {
        const auto gains = dsp::EqualPowerGains::at (position.getCurrentValue());
        juce::FloatVectorOperations::multiply (destination, first, gains.first, count);
        juce::FloatVectorOperations::addWithMultiply (destination, second, gains.second, count);
        return;
    }

    // A modulation that holds still over the block gives one pair of gains for all of it.
    if (! position.isRamping() && count > 0 && positionModulation.isConstant (0, (size_t) count))
    {
        const auto gains = dsp::EqualPowerGains::at (position.getCurrentValue() + positionModulation.width() * positionModulation[0]);
        for (int i = 0; i < count; ++i)
            destination[i] = second[i] * gains.second + first[i] * gains.first;
        return;
    }

    for (int i = 0; i < count; ++i)
    {
        // The ramp steps once per sample, so it moves on by count over the call.
        auto p = position.nextValue();
        if (positionModulation.connected)
            p += positionModulation.width() * positionModulation[(size_t) i];

        const auto gains = dsp::EqualPowerGains::at (p);
        destination[i] = second[i] * gains.second + first[i] * gains.first;
    }
}

} // namespace orbo
