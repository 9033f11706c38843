#include "core/lv2/BeatMeanings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

// What time:beat means, told from one position: beside a bar and barBeat in the bar, a whole
// beat is Carla's (from 0, barBeat within that beat) or Qtractor's (from 1, barBeat the whole
// beats before the bar, at least one a bar); a beat with a fraction, or any other, is the song's
// position.
TEST (BeatMeanings, APositionTellsWhatItsBeatMeans)
{
    using Meaning = orbo::lv2::BeatMeanings::Meaning;

    struct Case
    {
        const char* name;
        double beat;
        std::optional<double> barBeat;
        double beatsPerBar;
        std::int64_t bar;
        Meaning expected;
    };

    const std::vector<Case> cases {
        { "Carla at the song's start", 0.0, 0.0, 4.0, 0, Meaning::wholeBeatInBarFromZero },
        { "Carla inside beat 2", 2.0, 2.37, 4.0, 3, Meaning::wholeBeatInBarFromZero },
        { "Qtractor in bar 0", 3.0, 0.0, 4.0, 0, Meaning::wholeBeatInBarFromOne },
        { "Qtractor in bar 1", 2.0, 4.0, 4.0, 1, Meaning::wholeBeatInBarFromOne },
        { "Qtractor on the bar's last beat", 7.0, 14.0, 7.0, 2, Meaning::wholeBeatInBarFromOne },
        // The song's 4 whole beats at bar 1's downbeat: barBeat 0 counts no beats before bar 1.
        { "the extension's whole beats at bar 1's downbeat", 4.0, 0.0, 4.0, 1, Meaning::songPosition },
        { "the extension's whole beats at 3/8's bar 1", 3.0, 0.0, 3.0, 1, Meaning::songPosition },
        { "a song position with a fraction", 9.25, 1.25, 4.0, 2, Meaning::songPosition },
        { "a whole song position past the bar", 12.0, 0.0, 4.0, 3, Meaning::songPosition },
        { "a beat without a bar", 3.0, std::nullopt, 4.0, 0, Meaning::songPosition },
        { "a beat without a metre", 3.0, 3.0, 0.0, 0, Meaning::songPosition },
        { "a beat no transport has", std::numeric_limits<double>::quiet_NaN(), 1.0, 4.0, 0, Meaning::absent },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        orbo::lv2::BeatMeanings meanings;
        EXPECT_EQ (meanings.meaningOf (c.beat, c.barBeat, c.beatsPerBar, c.bar), c.expected);
    }
}

// Once a host's beat has had a fraction, it is the song's position from then on, even where a
// whole one would read as Carla's; a reset forgets it.
TEST (BeatMeanings, ABeatWithAFractionMakesItTheSongsPositionForGood)
{
    using Meaning = orbo::lv2::BeatMeanings::Meaning;
    orbo::lv2::BeatMeanings meanings;

    EXPECT_EQ (meanings.meaningOf (1.0, 1.0, 4.0, 0), Meaning::wholeBeatInBarFromZero);
    EXPECT_EQ (meanings.meaningOf (1.5, 1.5, 4.0, 0), Meaning::songPosition);
    EXPECT_EQ (meanings.meaningOf (2.0, 2.0, 4.0, 0), Meaning::songPosition);

    meanings.reset();
    EXPECT_EQ (meanings.meaningOf (2.0, 2.0, 4.0, 0), Meaning::wholeBeatInBarFromZero);
}

// Past its first bar a host shows which whole-beat way is its own; from then on a position that
// does not fit it is impossible and left out: Qtractor 0.9.31 across a change of metre sends a
// beat of 2^32 with barBeat -2^32, and beat 19 in a bar of 3; a beat that is no number is none.
// Before a host has shown its way, every position reads as before.
TEST (BeatMeanings, APositionOutsideTheHostsWayIsImpossible)
{
    using Meaning = orbo::lv2::BeatMeanings::Meaning;

    struct Step
    {
        double beat;
        std::optional<double> barBeat;
        double beatsPerBar;
        std::int64_t bar;
        Meaning expected;
    };

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases {
        { "Qtractor", { { 1.0, 0.0, 4.0, 0, Meaning::wholeBeatInBarFromOne }, { 2.0, 4.0, 4.0, 1, Meaning::wholeBeatInBarFromOne },
                        { 4294967296.0, -4294967296.0, 7.0, 2, Meaning::impossible }, { 19.0, 15.0, 3.0, 3, Meaning::impossible },
                        { nan, 15.0, 3.0, 3, Meaning::impossible }, { 1.0, 15.0, 3.0, 4, Meaning::wholeBeatInBarFromOne } } },
        { "Carla", { { 2.0, 2.5, 4.0, 1, Meaning::wholeBeatInBarFromZero }, { 3.0, 2.99, 4.0, 1, Meaning::impossible },
                     { 3.0, 3.5, 4.0, 1, Meaning::wholeBeatInBarFromZero } } },
        { "not shown yet", { { 1.0, 0.0, 4.0, 0, Meaning::wholeBeatInBarFromOne }, { 4294967296.0, -4294967296.0, 7.0, 0, Meaning::songPosition } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        orbo::lv2::BeatMeanings meanings;
        for (const auto& step : c.steps)
            EXPECT_EQ (meanings.meaningOf (step.beat, step.barBeat, step.beatsPerBar, step.bar), step.expected) << step.beat;
    }
}
