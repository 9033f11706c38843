/*
 * Keeps the changes sorted by bar, each with its start in quarter notes, its bar length and when
 * it was last set. Lookups binary-search for the change that governs a bar or position. barStart
 * inserts a change where the given length disagrees and recomputes every later start, and a full
 * table evicts the change set longest ago.
 */
#include "core/lv2/MetreChanges.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orbo::lv2
{

double MetreChanges::barStart (std::int64_t bar, double barLength) noexcept
{
    // The first bar seen anchors the table at bar 0, position 0, so a first barStart (5, 4.0)
    // gives 20.
    if (size == 0)
        changes[size++] = { 0, 0.0, barLength, ++clock };

    auto i = changeOf (bar);

    if (changes[i].barLength != barLength)
        i = insert (bar, barLength);

    // Bars before the first change extrapolate backwards: bar -1 with {bar 0, length 4} starts at
    // -4.
    return changes[i].ppq + (double) (bar - changes[i].bar) * changes[i].barLength;
}

double MetreChanges::startOf (std::int64_t bar) const noexcept
{
    if (size == 0)
        return 0.0;

    const auto& change = changes[changeOf (bar)];
    return change.ppq + (double) (bar - change.bar) * change.barLength;
}

double MetreChanges::lengthOf (std::int64_t bar) const noexcept
{
    return size == 0 ? 0.0 : changes[changeOf (bar)].barLength;
}

std::int64_t MetreChanges::barAt (double position) const noexcept
{
    if (size == 0)
        return 0;

    // The last change at or before the position (the first for positions before it): the changes'
    // positions rise with their bars.
    const auto after = std::upper_bound (changes.begin() + 1, changes.begin() + (std::ptrdiff_t) size, position,
                                         [] (double p, const Change& change) { return p < change.ppq; });
    // The search starts past the first change, so after - 1 always lies in the table. floor maps
    // positions before the first change to lower bars: position -1 with length 4 gives bar -1.
    const auto& change = *(after - 1);
    return change.bar + (std::int64_t) std::floor ((position - change.ppq) / change.barLength);
}

void MetreChanges::reset() noexcept
{
    *this = {};
}

std::size_t MetreChanges::changeOf (std::int64_t bar) const noexcept
{
    // The last change at or before the bar (the first for bars before it).
    const auto after = std::upper_bound (changes.begin() + 1, changes.begin() + (std::ptrdiff_t) size, bar,
                                         [] (std::int64_t b, const Change& change) { return b < change.bar; });
    return (std::size_t) std::distance (changes.begin(), after) - 1;
}

std::size_t MetreChanges::insert (std::int64_t bar, double barLength) noexcept
{
    auto i = changeOf (bar);

    if (changes[i].bar != bar)
    {
        const Change change { bar, changes[i].ppq + (double) (bar - changes[i].bar) * changes[i].barLength, barLength, 0 };

        // When the table is full, drop the change with the smallest seen and look the bar up
        // again, since the indices have shifted.
        if (size == changes.size())
        {
            const auto oldest = (std::size_t) std::distance (changes.begin(),
                                                             std::min_element (changes.begin(), changes.end(),
                                                                               [] (const Change& a, const Change& b) { return a.seen < b.seen; }));
            std::move (changes.begin() + (std::ptrdiff_t) oldest + 1, changes.end(), changes.begin() + (std::ptrdiff_t) oldest);
            --size;
            i = changeOf (bar);
        }

        if (changes[i].bar < bar)
            ++i;

        std::move_backward (changes.begin() + (std::ptrdiff_t) i, changes.begin() + (std::ptrdiff_t) size, changes.begin() + (std::ptrdiff_t) size + 1);
        changes[i] = change;
        ++size;
    }

    // Example: with {0, 0, 4} and {8, 32, 4}, insert (4, 3) adds {4, 16, 3}, and bar 8's start
    // then moves to 16 + 4 × 3 = 28.
    changes[i].barLength = barLength;
    changes[i].seen = ++clock;
    moveChangesAfter (i);
    return i;
}

void MetreChanges::moveChangesAfter (std::size_t i) noexcept
{
    for (auto k = i + 1; k < size; ++k)
        changes[k].ppq = changes[k - 1].ppq + (double) (changes[k].bar - changes[k - 1].bar) * changes[k - 1].barLength;
}

} // namespace orbo::lv2
