/*
 * Blends two signals into a destination using equal-power gains from a smoothed position, plus a
 * modulation scaled by its width. beginBlock() decides once per block whether a single pair of
 * gains holds for the whole block. process() then applies that held pair, or takes per-sample
 * gains from BlockGains. advance() moves the position ramp on without touching any audio.
 */
#include "dsp/gain/CrossFader.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace orbo
{

void CrossFader::Parameters::resetSmoothing (double newSampleRate, double seconds) noexcept
{
    position.resetRamp (rampLengthFor (newSampleRate, seconds));
}

void CrossFader::Parameters::startAtSettings() noexcept
{
    position.startAtNextSetting();
}

CrossFader::BlockGains CrossFader::beginBlock (int count) noexcept
{
    auto& position = parameters.position;
    position.updateBipolar();

    // With no ramp and no modulation, a single pair of gains covers the whole block.
    if (! position.isRamping() && ! positionModulation.connected)
        return { *this, true, dsp::EqualPowerGains::at (position.getCurrentValue()) };

    // A modulation that holds still over the block gives one pair of gains for all of it.
    if (! position.isRamping() && count > 0 && positionModulation.isConstant (0, (size_t) count))
        return { *this, true, dsp::EqualPowerGains::at (position.getCurrentValue() + positionModulation.width() * positionModulation[0]) };

    return { *this, false, {} };
}

void CrossFader::advance (int count) noexcept
{
    // process() steps the ramp once per sample (a ramp at its target stays there) and changes
    // nothing else.
    parameters.position.updateBipolar();
    // A negative count is treated as zero.
    parameters.position.advance ((size_t) std::max (count, 0));
}

dsp::EqualPowerGains CrossFader::nextGains (size_t k) noexcept
{
    // The ramp moves one step per call, so calling this once per sample, in order, keeps the ramp
    // in time; k indexes the modulation from the block's start.
    auto p = parameters.position.nextValue();
    if (positionModulation.connected)
        p += positionModulation.width() * positionModulation[k];
    return dsp::EqualPowerGains::at (p);
}

void CrossFader::process (Channels c, int start, int count) noexcept
{
    auto gains = beginBlock (count);
    process (c, start, count, gains);
}

void CrossFader::process (Channels c, int start, int count, BlockGains& gains) noexcept
{
    // The start offset moves only the audio pointers; the gains are still indexed from 0 in this
    // call.
    auto* destination = c.destination + start;
    const auto* first = c.first + start;
    const auto* second = c.second + start;

    if (gains.holds())
    {
        const auto held = gains.heldGains();
        for (int i = 0; i < count; ++i)
            destination[i] = blend (first[i], second[i], held);
        return;
    }

    for (int i = 0; i < count; ++i)
        destination[i] = blend (first[i], second[i], gains.at ((size_t) i));
}

} // namespace orbo
