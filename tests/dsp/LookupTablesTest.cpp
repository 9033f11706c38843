#include "dsp/LookupTables.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace orbo::dsp
{
namespace
{

TEST (SineCycleTable, ReadsAsJucesLookupTableOverTheCycleToTheBitOneOrInLanes)
{
    // The same points and the same reading as JUCE's table transform, inside the cycle, at its
    // ends and held beyond them.
    const juce::dsp::LookupTableTransform<double> reference { waves::detail::sineWave, 0.0, 1.0, SineCycleTable::numPoints };
    const auto& table = waves::detail::sineCycle;

    std::vector<double> phases { 0.0, -0.0, 1.0, std::nextafter (1.0, 0.0), 0.25, 0.5, 0.75, -0.3, 1.7, 1.0 / 4095.0, 1.0e-300 };
    for (int i = 0; i < 5000; ++i)
        phases.push_back (i * 0.000211 + 0.0001 * std::sin (i));

    for (size_t i = 0; i < phases.size(); ++i)
    {
        const auto p = phases[i];
        ASSERT_EQ (table (p), reference.processSample (p)) << "phase " << p;
        const auto q = phases[(i + 1) % phases.size()], r = phases[(i + 2) % phases.size()];
        const auto pair = table (simd::Lanes<double, 2>::of (p, q));
        ASSERT_EQ (pair[0], reference.processSample (p)) << "phase " << p << " in a pair";
        ASSERT_EQ (pair[1], reference.processSample (q)) << "phase " << q << " in a pair";
        const auto quad = table (simd::Lanes<double, 4>::of (r, q, p, r));
        ASSERT_EQ (quad[2], reference.processSample (p)) << "phase " << p << " in a quad";
    }

    // A NaN phase reads the start of the cycle rather than outside the table.
    EXPECT_EQ (table (std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ (table (simd::Lanes<double, 2>::of (0.25, std::numeric_limits<double>::quiet_NaN()))[1], 0.0);
}

} // namespace
} // namespace orbo::dsp
