#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <optional>

namespace orbo::lv2
{

/** The transport a plug-in sees between an LV2 host's positions: the last one read, moved on by
    the samples played since.

    The LV2 time extension asks a host to send a position only when its transport changes (start,
    stop, locate, tempo), and jalv and Qtractor do so; a part of a block without one continues
    where the last part ended. While the transport rolls, each part's start moves it on by the
    samples of the part before at the host's speed: the frame by those frames, the position by
    them at the host's tempo (without a tempo the position is unknown), the bar where its start is
    known. A position the host sends replaces it.

    Real-time safe: no allocation. */
class CarriedTransport
{
public:
    using PositionInfo = juce::AudioPlayHead::PositionInfo;

    explicit CarriedTransport (double sampleRate) noexcept;

    /** Starts a part of `numSamples`: the transport moves on by the samples of the part before. */
    void startPart (std::uint32_t numSamples) noexcept;

    /** Replaces the transport with a position a host sent: `info` as read from it, the host's
        speed and its tempo (`info`'s tempo is the host's times the speed). */
    void replace (const PositionInfo& info, double speed, std::optional<double> tempo) noexcept;

    /** Forgets the transport. */
    void reset() noexcept;

    /** The transport; none before the first position. */
    const juce::Optional<PositionInfo>& getPosition() const noexcept { return info; }

    /** The host's tempo at its last position, before the speed. */
    std::optional<double> getTempo() const noexcept { return tempo; }

    /** The transport's frame, unrounded, where the host gave one. */
    std::optional<double> getFrame() const noexcept;

    /** The frames the transport moved by at the start of this part (the last part's samples
        times the speed), 0 where it did not move. */
    double getFramesMoved() const noexcept { return framesMoved; }

private:
    void moveOn (std::uint32_t numSamples) noexcept;

    double sampleRate;
    juce::Optional<PositionInfo> info;
    std::optional<double> tempo;
    double speed = 0.0, frame = 0.0, framesMoved = 0.0;
    std::uint32_t lastPartLength = 0;
};

} // namespace orbo::lv2
