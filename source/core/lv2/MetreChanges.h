#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orbo::lv2
{

/** The changes of metre an LV2 host's positions have shown, so that a bar maps to its start in
    quarter notes through the metres that held before it.

    From each change's bar on, bars have its length, the first starting at the change's position.
    A bar maps through the change at or before it (bars before the first, through the first). A
    bar whose length differs from the one its change gives shows a change not seen before, placed
    at that bar: a transport that moves forward shows a change in its first bar. The later changes
    then move by what the new bars' length moves them; a locate back to a bar before the last
    change maps through the metres seen there.

    The table is generic over what a "bar" is: a host that counts its song in beats of a unit that
    changes with the metre (the LV2 time extension's time:beat) maps each whole beat the same way,
    a beat's length in quarter notes being its "bar length".

    Real-time safe: a fixed table of `capacity` changes (enough for a long song's changes seen,
    and a locate back through them), which forgets the change seen longest ago when it is full. */
class MetreChanges
{
public:
    static constexpr std::size_t capacity = 256;

    /** The position in quarter notes of `bar`'s start, where the host says the bar is
        `barLength` quarter notes long. */
    double barStart (std::int64_t bar, double barLength) noexcept;

    /** The position in quarter notes of `bar`'s start through the changes seen so far (0 before
        any), without taking a length for it. */
    double startOf (std::int64_t bar) const noexcept;

    /** The length of `bar` through the changes seen so far (0 before any). */
    double lengthOf (std::int64_t bar) const noexcept;

    /** The bar that holds `position` (starts at or before it, ends after it) through the changes
        seen so far (0 before any). */
    std::int64_t barAt (double position) const noexcept;

    /** Forgets every change. */
    void reset() noexcept;

private:
    struct Change
    {
        std::int64_t bar = 0;
        double ppq = 0.0, barLength = 0.0;
        std::uint64_t seen = 0;
    };

    std::size_t changeOf (std::int64_t bar) const noexcept;
    std::size_t insert (std::int64_t bar, double barLength) noexcept;
    void moveChangesAfter (std::size_t i) noexcept;

    std::array<Change, capacity> changes {};
    std::size_t size = 0;
    std::uint64_t clock = 0;
};

} // namespace orbo::lv2
