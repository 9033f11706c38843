#include "core/lv2/WholeBeatPosition.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// A host that tells only the beat that starts at quarter 8 (one quarter long), at frame 192,000
// at 120 BPM: the transport carried on within what the position says stays where it is (within
// the beat, or where the position turns the beat, between its start, less half a tick of 960, and
// as far after it as the host's last cycle moved, here 0.05 quarter notes); one outside moves to
// the nearer end; one far away (a locate) goes where the frame lies at the tempo from it, if that
// is in the beat, else to the beat's start.
TEST (WholeBeatPosition, TheTransportCarriedOnWithinTheBeatStaysWhereItIs)
{
    using Carried = orbo::lv2::WholeBeatPosition::Carried;

    struct Case
    {
        const char* name;
        std::optional<double> turnedWithin;
        Carried carried;
        std::optional<std::int64_t> frame;
        std::optional<double> tempo;
        double expected;
    };

    const auto within = std::optional<double>();
    const std::vector<Case> cases {
        { "carried into the beat", within, { 8.3, 199200.0 }, 199200, 120.0, 8.3 },
        { "carried past the beat (a faster tempo before)", within, { 9.2, 220800.0 }, 199200, 120.0, 9.0 },
        { "carried a little before the beat", within, { 7.9, 189600.0 }, 192000, 120.0, 8.0 },
        { "turned, carried within the last cycle", 0.05, { 8.03, 192720.0 }, 192720, 120.0, 8.03 },
        { "turned, carried past the last cycle", 0.05, { 8.3, 199200.0 }, 199200, 120.0, 8.05 },
        { "turned half a tick early", 0.05, { 8.0 - 0.4 / 960.0, 191990.0 }, 191990, 120.0, 8.0 - 0.4 / 960.0 },
        { "turned, carried a little before the beat", 0.05, { 7.9, 189600.0 }, 192000, 120.0, 8.0 },
        { "a locate into the beat", within, { 20.0, 480000.0 }, 199200, 120.0, 8.3 },
        { "a locate to another beat's frame", within, { 20.0, 480000.0 }, 300000, 120.0, 8.0 },
        { "a locate without a frame", within, { 20.0, std::nullopt }, 199200, 120.0, 8.0 },
        { "a locate without a tempo", within, { 20.0, 480000.0 }, 199200, std::nullopt, 8.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (orbo::lv2::WholeBeatPosition::read (8.0, 1.0, c.turnedWithin, c.carried, c.frame, c.tempo, 48000.0), c.expected, 1.0e-5);
    }
}
