#include "core/lv2/SongBeatUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// What a host's time:beat counts, told by how far it moves while the frames at the tempo move
// the transport: JUCE's hosting counts quarter notes in any metre (told at once: its beat is an
// exact double); the LV2 time extension's words count beats of the unit (rounded to a grid or
// exact); MusE's count moves at the quarter notes' pace within a beat and jumps at its end, so
// over whole beats it is the unit's; a quarter-note unit tells nothing. 6/8 at 120 BPM, cycles of
// 1,001 frames from the song's position 2.3123 quarter notes.
TEST (SongBeatUnit, HowFarTheBeatMovesTellsWhatItCounts)
{
    using Count = orbo::lv2::SongBeatUnit::Count;
    constexpr double rate = 48000.0;

    struct Case
    {
        const char* name;
        int beatUnit;
        std::function<double (double)> beatAt;   // the beat the host writes at a position in quarter notes
        Count expected;
        int cyclesToTell;                        // at most
    };

    const auto eighthsOf = [] (double q) { return q * 2.0; };
    const auto rounded = [] (double beat) { return std::floor (beat * 384.0 + 1.0e-9) / 384.0; };

    const std::vector<Case> cases {
        { "JUCE's quarter notes", 8, [] (double q) { return q; }, Count::quarterNotes, 1 },
        { "the extension's eighths, exact", 8, eighthsOf, Count::beatsOfUnit, 1 },
        { "the extension's eighths, rounded down", 8, [=] (double q) { return eighthsOf (rounded (q)); }, Count::beatsOfUnit, 24 },
        { "the extension's halves in 2/2, rounded down", 2, [=] (double q) { return rounded (q) / 2.0; }, Count::beatsOfUnit, 100 },
        { "MusE's eighths with a fraction in quarter notes", 8,
          [=] (double q) { const auto r = rounded (q); const auto whole = std::floor (r * 2.0); return whole + (r - whole / 2.0); },
          Count::beatsOfUnit, 1000 },
        { "quarter notes in 4/4", 4, [] (double q) { return q; }, Count::unknown, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        orbo::lv2::SongBeatUnit unit;
        auto cycles = 0;

        for (; cycles < 1000 && unit.count() == Count::unknown; ++cycles)
        {
            const auto quarterNotes = 2.3123 + cycles * 1001.0 / rate * 2.0;
            unit.read ({ c.beatAt (quarterNotes), c.beatUnit, 5000 + cycles * 1001, 120.0, true }, rate);
        }

        EXPECT_EQ (unit.count(), c.expected);
        if (c.expected != Count::unknown)
        {
            EXPECT_LE (cycles - 1, c.cyclesToTell);
        }
    }
}
