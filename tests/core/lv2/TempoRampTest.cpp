#include "core/lv2/TempoRamp.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// The tempo ramps where it changed at a position and at the last one, one part before; a single
// step, an unchanged tempo, a missing tempo, or positions with a part between them are no ramp.
TEST (TempoRamp, TwoChangesInPartsOneAfterTheOtherAreARamp)
{
    struct Step
    {
        int partsBefore;               // parts started since the last position
        std::optional<double> tempo;
        bool ramps;
    };

    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };

    const std::vector<Case> cases {
        { "a ramp, a position every part", { { 1, 90.0, false }, { 1, 91.0, false }, { 1, 92.0, true }, { 1, 93.0, true }, { 1, 93.0, false } } },
        { "a step", { { 1, 90.0, false }, { 1, 90.0, false }, { 1, 120.0, false }, { 1, 120.0, false } } },
        { "changes with a part between", { { 1, 90.0, false }, { 1, 91.0, false }, { 2, 92.0, false }, { 1, 93.0, true } } },
        { "two positions in one part", { { 1, 90.0, false }, { 1, 91.0, false }, { 0, 92.0, false } } },
        { "no tempo", { { 1, 90.0, false }, { 1, std::nullopt, false }, { 1, 92.0, false }, { 1, 93.0, false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        orbo::lv2::TempoRamp ramp;
        std::optional<double> previous;

        for (std::size_t i = 0; i < c.steps.size(); ++i)
        {
            for (int part = 0; part < c.steps[i].partsBefore; ++part)
                ramp.startPart();

            EXPECT_EQ (ramp.read (previous, c.steps[i].tempo), c.steps[i].ramps) << "position " << i;
            previous = c.steps[i].tempo;
        }
    }
}
