#pragma once

// What Debian 12's Qtractor 0.9.31 sent an LV2 plug-in, recorded by a logging plug-in beside it:
// a song at 120 BPM of 4/4 for 4 bars, 7/8 for 4, then 3/4, rolled from its start in JACK periods
// of 1,024 frames (a position at the start of a period whose bar, beat, metre or tempo changed,
// its frame the period's start). In the bars of 7/8 its whole-beat count wraps (beat 2^32,
// barBeat -2^32, once a bar); in the bars of 3/4 after them its beat counts on from 21 and its
// barBeat is the bar times 3.

#include <cstdint>
#include <vector>

namespace orbo::test::lv2
{
    struct RecordedPosition
    {
        std::int64_t frame;
        double speed;
        std::int64_t bar;
        double beat, barBeat;
        int beatUnit;
        double beatsPerBar;
    };

    inline const std::vector<RecordedPosition> qtractorAcrossChangesOfMetre {
        { 0, 0, 0, 1.0, 0.0, 4, 4 },
        { 0, 1, 0, 1.0, 0.0, 4, 4 },
        { 24576, 1, 0, 2.0, 0.0, 4, 4 },
        { 48128, 1, 0, 3.0, 0.0, 4, 4 },
        { 72704, 1, 0, 4.0, 0.0, 4, 4 },
        { 96256, 1, 1, 1.0, 4.0, 4, 4 },
        { 120832, 1, 1, 2.0, 4.0, 4, 4 },
        { 144384, 1, 1, 3.0, 4.0, 4, 4 },
        { 168960, 1, 1, 4.0, 4.0, 4, 4 },
        { 192512, 1, 2, 1.0, 8.0, 4, 4 },
        { 216064, 1, 2, 2.0, 8.0, 4, 4 },
        { 240640, 1, 2, 3.0, 8.0, 4, 4 },
        { 264192, 1, 2, 4.0, 8.0, 4, 4 },
        { 288768, 1, 3, 1.0, 12.0, 4, 4 },
        { 312320, 1, 3, 2.0, 12.0, 4, 4 },
        { 336896, 1, 3, 3.0, 12.0, 4, 4 },
        { 360448, 1, 3, 4.0, 12.0, 4, 4 },
        { 384000, 1, 4, 4294967296.0, -4294967296.0, 8, 7 },
        { 468992, 1, 5, 4294967296.0, -4294967296.0, 8, 7 },
        { 552960, 1, 6, 4294967296.0, -4294967296.0, 8, 7 },
        { 636928, 1, 7, 4294967296.0, -4294967296.0, 8, 7 },
        { 720896, 1, 8, 21.0, 24.0, 4, 3 },
        { 744448, 1, 8, 22.0, 24.0, 4, 3 },
        { 768000, 1, 8, 23.0, 24.0, 4, 3 },
        { 792576, 1, 9, 21.0, 27.0, 4, 3 },
        { 816128, 1, 9, 22.0, 27.0, 4, 3 },
        { 840704, 1, 9, 23.0, 27.0, 4, 3 },
        { 864256, 1, 10, 21.0, 30.0, 4, 3 },
        { 888832, 1, 10, 22.0, 30.0, 4, 3 },
        { 912384, 1, 10, 23.0, 30.0, 4, 3 },
        { 936960, 1, 11, 21.0, 33.0, 4, 3 },
        { 960512, 1, 11, 22.0, 33.0, 4, 3 },
        { 984064, 1, 11, 23.0, 33.0, 4, 3 },
        { 1008640, 1, 12, 21.0, 36.0, 4, 3 },
        { 1032192, 1, 12, 22.0, 36.0, 4, 3 },
        { 1056768, 1, 12, 23.0, 36.0, 4, 3 },
        { 1080320, 1, 13, 21.0, 39.0, 4, 3 },
        { 1104896, 1, 13, 22.0, 39.0, 4, 3 },
        { 1128448, 1, 13, 23.0, 39.0, 4, 3 },
        { 1152000, 1, 14, 21.0, 42.0, 4, 3 },
        { 1176576, 1, 14, 22.0, 42.0, 4, 3 },
        { 1200128, 1, 14, 23.0, 42.0, 4, 3 },
        { 1224704, 1, 15, 21.0, 45.0, 4, 3 },
        { 1248256, 1, 15, 22.0, 45.0, 4, 3 },
        { 1272832, 1, 15, 23.0, 45.0, 4, 3 },
        { 1296384, 1, 16, 21.0, 48.0, 4, 3 },
        { 1320960, 1, 16, 22.0, 48.0, 4, 3 },
        { 1344512, 1, 16, 23.0, 48.0, 4, 3 },
        { 1368064, 1, 17, 21.0, 51.0, 4, 3 },
        { 1392640, 1, 17, 22.0, 51.0, 4, 3 },
        { 1399808, 0, 17, 22.0, 51.0, 4, 3 },
    };

    /** The starts of the periods (of 1,024 frames) in which a recording's positions came, for one
        that stood for a period, then rolled from its first frame on without a jump. */
    inline std::vector<std::int64_t> cyclesAfterAStoppedOne (const std::vector<RecordedPosition>& positions)
    {
        std::vector<std::int64_t> cycles { 0 };
        for (std::size_t i = 1; i < positions.size(); ++i)
            cycles.push_back (positions[i].frame + 1024);
        return cycles;
    }
}
