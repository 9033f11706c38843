#include "core/lv2/WholeBeatPosition.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// A host that tells only the beat that starts at quarter 8 (one quarter long): the transport
// carried on (by the host's frames) within what the position says stays where it is (within the
// beat, or where the position turns the beat, between its start, less half a tick of 960, and as
// far after it as the host's last cycle moved, here 0.05 quarter notes); one outside moves to the
// nearer end; one far away (a locate without a frame) goes to the beat's start.
TEST (WholeBeatPosition, TheTransportCarriedOnWithinTheBeatStaysWhereItIs)
{
    struct Case
    {
        const char* name;
        std::optional<double> turnedWithin;
        double carried;
        double expected;
    };

    const auto within = std::optional<double>();
    const std::vector<Case> cases {
        { "carried into the beat", within, 8.3, 8.3 },
        { "carried past the beat (a faster tempo before)", within, 9.2, 9.0 },
        { "carried a little before the beat", within, 7.9, 8.0 },
        { "turned, carried within the last cycle", 0.05, 8.03, 8.03 },
        { "turned, carried past the last cycle", 0.05, 8.3, 8.05 },
        { "turned half a tick early", 0.05, 8.0 - 0.4 / 960.0, 8.0 - 0.4 / 960.0 },
        { "turned, carried a little before the beat", 0.05, 7.9, 8.0 - 1.0 / 1920.0 },
        { "a locate elsewhere", within, 20.0, 8.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (orbo::lv2::WholeBeatPosition::read (8.0, 1.0, c.turnedWithin, c.carried), c.expected, 1.0e-5);
    }
}
