#include "core/lv2/WholeBeatPosition.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// A host that tells only the beat that starts at quarter 8 (one quarter long), at frame 192,000
// at 120 BPM: the transport carried on within the beat stays where it is; one a little before the
// beat moves to its start; one far away (a locate) goes where the frame lies at the tempo from
// it, if that is in the beat, else to the beat's start.
TEST (WholeBeatPosition, TheTransportCarriedOnWithinTheBeatStaysWhereItIs)
{
    using Carried = orbo::lv2::WholeBeatPosition::Carried;

    struct Case
    {
        const char* name;
        Carried carried;
        std::optional<std::int64_t> frame;
        std::optional<double> tempo;
        double expected;
    };

    const std::vector<Case> cases {
        { "carried into the beat", { 8.3, 199200.0 }, 199200, 120.0, 8.3 },
        { "carried a little past the beat (a slower tempo)", { 9.2, 220800.0 }, 199200, 120.0, 9.2 },
        { "carried a little before the beat", { 7.9, 189600.0 }, 192000, 120.0, 8.0 },
        { "a locate into the beat", { 20.0, 480000.0 }, 199200, 120.0, 8.3 },
        { "a locate to another beat's frame", { 20.0, 480000.0 }, 300000, 120.0, 8.0 },
        { "a locate without a frame", { 20.0, std::nullopt }, 199200, 120.0, 8.0 },
        { "a locate without a tempo", { 20.0, 480000.0 }, 199200, std::nullopt, 8.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (orbo::lv2::WholeBeatPosition::read (8.0, 1.0, c.carried, c.frame, c.tempo, 48000.0), c.expected, 1.0e-9);
    }
}
