/*
 * Holds the last transport a host sent and carries it forward between positions. `replace` stores
 * the position, speed and tempo and resets the unrounded frame where the position has a sample
 * time. Each `startPart` moves the transport on by the length given to the previous `startPart`.
 * `reset` clears all of it, including that remembered length.
 */
#include "core/lv2/CarriedTransport.h"

#include <cmath>
#include <utility>

namespace orbo::lv2
{

CarriedTransport::CarriedTransport (double rate) noexcept
    : sampleRate (rate)
{
}

void CarriedTransport::startPart (std::uint32_t numSamples) noexcept
{
    // Stores this part's length and moves on by the one before it; for parts of 64 then 192
    // samples, the second call moves on by 64.
    moveOn (std::exchange (lastPartLength, numSamples));
}

void CarriedTransport::replace (const PositionInfo& newInfo, double newSpeed, std::optional<double> newTempo) noexcept
{
    info = newInfo;
    speed = newSpeed;
    tempo = newTempo;

    // The frame is kept unrounded, so rounding to whole samples at each part does not build up.
    if (const auto samples = newInfo.getTimeInSamples())
        frame = (double) *samples;
}

void CarriedTransport::reset() noexcept
{
    info = juce::nullopt;
    tempo.reset();
    speed = frame = framesMoved = 0.0;
    lastPartLength = 0;
}

std::optional<double> CarriedTransport::getFrame() const noexcept
{
    if (info.hasValue() && info->getTimeInSamples().hasValue())
        return frame;

    return {};
}

void CarriedTransport::moveOn (std::uint32_t numSamples) noexcept
{
    // Cleared first, so a stopped transport or an empty part reports 0 frames moved.
    framesMoved = 0.0;

    if (! info.hasValue() || ! info->getIsPlaying() || numSamples == 0)
        return;

    const auto frames = (double) numSamples * speed;
    framesMoved = frames;

    if (info->getTimeInSamples().hasValue())
    {
        frame += frames;
        info->setTimeInSamples ((std::int64_t) std::llround (frame));
        info->setTimeInSeconds (frame / sampleRate);
    }

    const auto ppq = info->getPpqPosition();

    if (! ppq.hasValue() || ! tempo.has_value())
    {
        // Without a tempo the frames cannot be turned into quarter notes, so the position becomes
        // unknown.
        info->setPpqPosition ({});
        return;
    }

    // For example, 512 frames at 48000 Hz and 120 BPM move it on by about 0.0213 quarter notes.
    const auto moved = *ppq + frames / sampleRate * *tempo / 60.0;
    info->setPpqPosition (moved);

    const auto barStart = info->getPpqPositionOfLastBarStart();
    const auto metre    = info->getTimeSignature();

    if (barStart.hasValue() && metre.hasValue() && metre->numerator > 0 && metre->denominator > 0)
    {
        const auto barLength = metre->numerator * 4.0 / metre->denominator;
        // In 4/4 with the bar start at 8 and the position moved to 12.5, one bar has passed and
        // the bar start becomes 12.
        const auto bars = std::floor ((moved - *barStart) / barLength);
        info->setPpqPositionOfLastBarStart (*barStart + bars * barLength);

        // The bounds keep the cast and the sum within range.
        if (const auto barCount = info->getBarCount(); barCount && std::abs (bars) < 1.0e15 && std::abs ((double) *barCount) < 1.0e15)
            info->setBarCount (*barCount + (std::int64_t) bars);
    }
}

} // namespace orbo::lv2
