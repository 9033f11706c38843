#include "core/lv2/BarBeatPosition.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orbo::lv2
{

std::optional<BarBeatPosition::Position> BarBeatPosition::read (const Reading& now, double sampleRate) noexcept
{
    if (! (now.beatsPerBar > 0.0 && std::isfinite (now.beatsPerBar) && now.beatUnit > 0
           && std::isfinite (now.barBeat) && sampleRate > 0.0 && std::abs ((double) now.bar) < 1.0e12))
        return {};

    // A beat before its bar, or past its bar's last beat with that beat's fraction in the larger
    // of a beat and a quarter note (Ardour's count, whose fraction of a half note runs up to 2),
    // is no position within the bar.
    constexpr auto floatSlack = 1.0e-4;
    const auto lastBeatEnd = now.beatsPerBar - 1.0 + std::max (1.0, quarterNotesPerBeat (now));

    if (now.barBeat < -floatSlack || now.barBeat >= lastBeatEnd + floatSlack)
        return {};

    const auto barLength = now.beatsPerBar * quarterNotesPerBeat (now);

    if (last.has_value() && barLength != lastBarLength)
        anchor.reset();

    if (! anchor.has_value() || ! sameTempo (anchor->bpm, now.bpm) || anchor->beatsPerBar != now.beatsPerBar
        || anchor->beatUnit != now.beatUnit)
        anchor = now;
    else if (count == Count::unknown)
        learnCountFrom (now, sampleRate);

    const auto barStart = metres.barStart (now.bar, barLength);
    const auto reference = last.has_value() ? movedOn (*last, lastPpq, now, sampleRate) : std::optional<double>();
    auto ppq = barStart + now.barBeat * quarterNotesPerBeat (now);

    // A first position whose counts read it apart: the frame at the tempo may tell which, where it
    // lies within a tick of one reading alone (a frame that counts the song from its start).
    if (! reference.has_value() && count == Count::unknown)
        if (const auto confirmed = readingTheFrameConfirms (now, barStart, sampleRate))
            ppq = *confirmed;

    if (reference.has_value() || count == Count::quarterNotesInBeat)
    {
        auto bestDistance = std::numeric_limits<double>::infinity();

        forEachReading (now, count, [&] (double inBar)
        {
            const auto distance = reference.has_value() ? std::abs (barStart + inBar - *reference) : 0.0;

            if (distance < bestDistance)
            {
                bestDistance = distance;
                ppq = barStart + inBar;
            }
        });
    }

    last = now;
    lastPpq = ppq;
    lastBarLength = barLength;
    return ppq < barStart ? Position { ppq, metres.startOf (now.bar - 1), now.bar - 1 } : Position { ppq, barStart, now.bar };
}

void BarBeatPosition::noteMetre (std::int64_t bar, double beatsPerBar, int beatUnit) noexcept
{
    if (beatsPerBar > 0.0 && std::isfinite (beatsPerBar) && beatUnit > 0 && std::abs ((double) bar) < 1.0e12)
        metres.barStart (bar, beatsPerBar * 4.0 / (double) beatUnit);
}

void BarBeatPosition::forgetPositions() noexcept
{
    anchor.reset();
    last.reset();
    lastPpq = lastBarLength = 0.0;
    metres.reset();
}

void BarBeatPosition::reset() noexcept
{
    count = Count::unknown;
    forgetPositions();
}

/** Each position within the bar that a count reads, for an unknown count both counts'. Ardour's
    whole beats carry into the next bar where its fraction takes the count past the bar's last
    beat (in 2/2, the last quarter note of a bar comes as the next bar's beat 0 and that quarter's
    fraction): such a reading lies before the bar. Where the host's count gives no reading (a
    fraction no quarter-note fraction can be), the extension's is taken. */
template <typename Callback>
void BarBeatPosition::forEachReading (const Reading& r, Count countToRead, Callback&& callback) noexcept
{
    const auto beat = quarterNotesPerBeat (r);
    auto found = false;

    for (const auto carried : { 0.0, r.beatsPerBar })
    {
        const auto total = r.barBeat + carried;

        // A fraction of up to `beat` quarter notes lies after up to that many whole beats.
        for (auto back = 0.0; countToRead != Count::beatsOfMetre && back < beat; back += 1.0)
        {
            const auto whole = std::floor (total) - back;

            // A fraction of a whole beat's length (rounded up to it) is the next beat's start.
            if (whole >= 0.0 && whole < r.beatsPerBar && total - whole <= beat)
            {
                callback ((whole - carried) * beat + (total - whole));
                found = true;
            }
        }
    }

    if (countToRead != Count::quarterNotesInBeat || ! found)
        callback (r.barBeat * beat);
}

std::optional<double> BarBeatPosition::readingTheFrameConfirms (const Reading& r, double barStart, double sampleRate) noexcept
{
    if (! r.bpm.has_value() || ! r.frame.has_value())
        return {};

    // MusE's tick, the coarsest of the hosts' grids.
    constexpr auto tick = 1.0 / 384.0 + 1.0e-5;
    const auto fromTheStart = (double) *r.frame / sampleRate * *r.bpm / 60.0;
    std::optional<double> confirmed;
    auto confirmations = 0;

    forEachReading (r, Count::unknown, [&] (double inBar)
    {
        if (std::abs (barStart + inBar - fromTheStart) <= tick && (! confirmed.has_value() || std::abs (*confirmed - (barStart + inBar)) > 1.0e-9))
        {
            confirmed = barStart + inBar;
            ++confirmations;
        }
    });

    return confirmations == 1 ? confirmed : std::nullopt;
}

bool BarBeatPosition::sameTempo (const std::optional<double>& a, const std::optional<double>& b) noexcept
{
    return a.has_value() == b.has_value() && (! a.has_value() || *a == *b);
}

/** Where a position at `from` has moved by `to`'s frame at the tempo at `from`. */
std::optional<double> BarBeatPosition::movedOn (const Reading& from, double fromPpq, const Reading& to, double sampleRate) noexcept
{
    if (! from.bpm.has_value() || ! from.frame.has_value() || ! to.frame.has_value())
        return {};

    return fromPpq + ((double) *to.frame - (double) *from.frame) / sampleRate * *from.bpm / 60.0;
}

/** Keeps the count whose readings moved on from the anchor's as the frames at the tempo say,
    where the other's did not. */
void BarBeatPosition::learnCountFrom (const Reading& now, double sampleRate) noexcept
{
    const auto expected = movedOn (*anchor, 0.0, now, sampleRate);

    if (! expected.has_value())
        return;

    const auto barLength = now.beatsPerBar * quarterNotesPerBeat (now);
    const auto bars = ((double) now.bar - (double) anchor->bar) * barLength;

    const auto mismatch = [&] (Count countToRead)
    {
        auto least = std::numeric_limits<double>::infinity();
        forEachReading (*anchor, countToRead, [&] (double from)
        {
            forEachReading (now, countToRead, [&] (double to)
            {
                least = std::min (least, std::abs (bars + to - from - *expected));
            });
        });
        return least;
    };

    // Two positions rounded to a tick grid (Ardour's is 1/1920 of a quarter note).
    constexpr auto rounding = 1.0 / 960.0;
    const auto metre = mismatch (Count::beatsOfMetre);
    const auto quarters = mismatch (Count::quarterNotesInBeat);

    if (metre <= rounding && quarters > 8.0 * rounding)
        count = Count::beatsOfMetre;
    else if (quarters <= rounding && metre > 8.0 * rounding)
        count = Count::quarterNotesInBeat;
}

} // namespace orbo::lv2
