#include "dsp/LookupTables.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace orbo::dsp
{
namespace
{

TEST (SineCycleTable, ReadsAsJucesLookupTableOverTheCycleToTheBit)
{
    // The same points and the same reading as JUCE's table transform, inside the cycle, at its
    // ends and held beyond them.
    const juce::dsp::LookupTableTransform<double> reference { waves::detail::sineWave, 0.0, 1.0, SineCycleTable::numPoints };
    const auto& table = waves::detail::sineCycle;

    std::vector<double> phases { 0.0, -0.0, 1.0, std::nextafter (1.0, 0.0), 0.25, 0.5, 0.75, -0.3, 1.7, 1.0 / 4095.0, 1.0e-300 };
    for (int i = 0; i < 5000; ++i)
        phases.push_back (i * 0.000211 + 0.0001 * std::sin (i));

    for (const auto p : phases)
        ASSERT_EQ (table (p), reference.processSample (p)) << "phase " << p;

    // A NaN phase reads the start of the cycle rather than outside the table.
    EXPECT_EQ (table (std::numeric_limits<double>::quiet_NaN()), 0.0);
}

} // namespace
} // namespace orbo::dsp
