#include "core/lv2/MetreChanges.h"

#include "core/lv2/MetreMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A host's bars visited forward, then in a locate back and forth: once the changes of metre have
// been seen, every bar maps to its start in quarter notes through the metres that held there,
// and bars before the first change seen map through the first metre.
TEST (MetreChanges, ABarMapsThroughTheMetresSeenBeforeIt)
{
    // 4/4 for 2 bars, 7/8 for 4, 3/4 for 4, then 2/2.
    const orbo::test::MetreMap song { { { 0, { 4, 4 } }, { 2, { 7, 8 } }, { 6, { 3, 4 } }, { 10, { 2, 2 } } } };
    const auto lengthOf = [&song] (std::int64_t bar)
    {
        std::int64_t at = 0;
        orbo::test::Metre metre {};
        auto inBar = 0.0;
        song.locate (song.quarterNotesAtBar (bar) + 1.0e-9, at, metre, inBar);
        return metre.quarterNotesPerBar();
    };

    orbo::lv2::MetreChanges changes;
    for (std::int64_t bar = 0; bar < 14; ++bar)
        EXPECT_DOUBLE_EQ (changes.barStart (bar, lengthOf (bar)), song.quarterNotesAtBar (bar)) << "bar " << bar;

    for (const std::int64_t bar : { 3, 0, 7, 12, 1, 5, 13, 2, 6, 10 })
        EXPECT_DOUBLE_EQ (changes.barStart (bar, lengthOf (bar)), song.quarterNotesAtBar (bar)) << "bar " << bar;

    // And back: each position lies in the bar that holds it, of that bar's length.
    for (std::int64_t bar = 0; bar < 14; ++bar)
    {
        EXPECT_DOUBLE_EQ (changes.lengthOf (bar), lengthOf (bar)) << "bar " << bar;
        for (const auto into : { 0.0, 0.5, 0.999 })
            EXPECT_EQ (changes.barAt (song.quarterNotesAtBar (bar) + into * lengthOf (bar)), bar) << "bar " << bar << ", " << into << " into it";
    }

    changes.reset();
    EXPECT_DOUBLE_EQ (changes.barStart (3, 3.5), 3 * 3.5);
}

// A change first seen late (a locate onto a bar of a new metre, then back before it) is placed
// at the bar that showed it; a change seen earlier moves the later ones by what it moves.
TEST (MetreChanges, AChangeSeenLaterMovesTheBarsAfterIt)
{
    orbo::lv2::MetreChanges changes;
    EXPECT_DOUBLE_EQ (changes.barStart (0, 4.0), 0.0);
    EXPECT_DOUBLE_EQ (changes.barStart (8, 3.0), 32.0);   // 8 bars of 4/4 assumed, 3/4 from bar 8
    EXPECT_DOUBLE_EQ (changes.barStart (9, 3.0), 35.0);

    // Bar 4 turns out to be in 7/8: bars 4 to 7 are 3.5 long, so the 3/4 from bar 8 starts at 30.
    EXPECT_DOUBLE_EQ (changes.barStart (4, 3.5), 16.0);
    EXPECT_DOUBLE_EQ (changes.barStart (9, 3.0), 33.0);
    EXPECT_DOUBLE_EQ (changes.barStart (2, 4.0), 8.0);
}
