#include "core/lv2/FramePosition.h"

#include <cmath>

namespace orbo::lv2
{

FramePosition::Told FramePosition::read (double ppq, std::optional<std::int64_t> frame, std::optional<double> tempo, double sampleRate) noexcept
{
    if (! tempo.has_value() || ! (*tempo > 0.0) || ! std::isfinite (*tempo))
        return { ppq, Fit::none };

    if (tempoSeen.has_value() && *tempoSeen != *tempo)
        oneTempo = false;

    tempoSeen = tempo;

    if (! oneTempo || ! frame.has_value() || ! std::isfinite (ppq) || ! (sampleRate > 0.0))
        return { ppq, Fit::none };

    const auto told = (double) *frame / sampleRate * *tempo / 60.0;
    const auto off = told - ppq;

    // MusE's tick, the coarsest grid of the hosts read, and the float a host's barBeat comes in.
    constexpr auto tick = 1.0 / 384.0 + 1.0e-5;

    if (! (std::abs (off) < 1.0e12))
        return { ppq, Fit::none };

    // A reading the frame confirms stands as read (the frame's arithmetic may put it a hair
    // before the bar the reading starts).
    if (std::abs (off) <= 1.0e-9)
        return { ppq, Fit::withinTick };

    if (std::abs (off) <= tick)
        return { told, Fit::withinTick };

    if (std::abs (off - std::round (off * 4.0) / 4.0) <= tick)
        return { told, Fit::wholeSixteenthsOff };

    return { ppq, Fit::none };
}

void FramePosition::reset() noexcept
{
    tempoSeen.reset();
    oneTempo = true;
}

} // namespace orbo::lv2
