#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/simd/Lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// A named namespace rather than an anonymous one: Clang builds the copies of ORBO_ALSO_BUILT_FOR
// functions only for functions with external linkage.
namespace orbo::dsp::simd::lanes_test
{

template <typename T>
std::uint64_t bitsOf (T x)
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &x, sizeof (x));
    return bits;
}

/** Values that expose a wrong rounding, a fused multiply-add or a lost sign: random magnitudes
    over many binades of both signs, with zeros of both signs, subnormals, infinities and NaN. */
template <typename T>
std::vector<T> awkwardValues (size_t n)
{
    using Limits = std::numeric_limits<T>;
    std::vector<T> values { T (0), -T (0), Limits::denorm_min(), -Limits::min() / T (3), Limits::infinity(), -Limits::infinity(),
                            Limits::quiet_NaN(), T (1), T (-1), Limits::max(), Limits::epsilon() };
    std::mt19937 random (11);
    std::uniform_real_distribution<double> mantissa (-2.0, 2.0);
    std::uniform_int_distribution<int> exponent (-40, 40);
    while (values.size() < n)
        values.push_back ((T) std::ldexp (mantissa (random), exponent (random)));
    return values;
}

template <typename V>
struct ValueOf
{
    using Type = V;
};

template <typename T, size_t N>
struct ValueOf<Lanes<T, N>>
{
    using Type = T;
};

/** The formula every lane type is held to, written once for a plain value and for lanes: lanes
    with lanes, with a broadcast value, and with a plain value on either side. */
template <typename V>
V formula (const V& a, const V& b, const V& c)
{
    using T = typename ValueOf<V>::Type;
    const auto sum = a * b + c; // two roundings: never a fused multiply-add
    const auto quotient = (sum - a) / (b + V (0.75));
    const auto mixed = T (1.5) - quotient / T (3) + T (2) / (c + T (1)) * a;
    return select (mixed < c, min (mixed, a), max (-mixed, b - T (1))) + T (0.5) * abs (a) + (T (0.25) + T (1) / (T (4) - c));
}

template <typename T, size_t N>
ORBO_LANES_INLINE void formulaInLanes (const T* a, const T* b, const T* c, T* out, size_t n) noexcept
{
    using L = Lanes<T, N>;
    for (size_t i = 0; i + N <= n; i += N)
        formula (L::load (a + i), L::load (b + i), L::load (c + i)).store (out + i);
}

/** The formula over whole arrays in lanes of 4, 8 or 16 floats or 2, 4 or 8 doubles, in every copy
    the build makes: the test runs the copy for the processor it runs on. */
ORBO_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
void formulaInLanes (const float* a, const float* b, const float* c, float* out, size_t n, size_t lanes) noexcept
{
    if (lanes == 4)
        formulaInLanes<float, 4> (a, b, c, out, n);
    else if (lanes == 8)
        formulaInLanes<float, 8> (a, b, c, out, n);
    else
        formulaInLanes<float, 16> (a, b, c, out, n);
}

ORBO_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
void formulaInLanes (const double* a, const double* b, const double* c, double* out, size_t n, size_t lanes) noexcept
{
    if (lanes == 2)
        formulaInLanes<double, 2> (a, b, c, out, n);
    else if (lanes == 4)
        formulaInLanes<double, 4> (a, b, c, out, n);
    else
        formulaInLanes<double, 8> (a, b, c, out, n);
}

/** a's lanes backwards; and lane k from quarter k % 4 of a's lanes then b's. */
template <typename L, size_t... I>
L reversedLanes (const L& a, const L& b, std::index_sequence<I...>)
{
    return shuffle<(L::size - 1 - I)...> (a, b);
}

template <typename L, size_t... I>
L quarterLanes (const L& a, const L& b, std::index_sequence<I...>)
{
    return shuffle<(I % 4 * (L::size / 2) + I / 4 % (L::size / 2))...> (a, b);
}

template <typename L>
class LanesTest : public ::testing::Test
{
};

using LaneTypes = ::testing::Types<Lanes<float, 4>, Lanes<float, 8>, Lanes<float, 16>, Lanes<double, 2>, Lanes<double, 4>, Lanes<double, 8>>;
TYPED_TEST_SUITE (LanesTest, LaneTypes);

TYPED_TEST (LanesTest, LanesGiveTheBitsOfTheScalarFormula)
{
    using T = typename TypeParam::Value;
    constexpr auto N = TypeParam::size;
    constexpr size_t n = 4096;
    auto a = awkwardValues<T> (n), b = awkwardValues<T> (n), c = awkwardValues<T> (n);
    std::mt19937 random (5);
    std::shuffle (b.begin(), b.end(), random);
    std::shuffle (c.begin(), c.end(), random);

    std::vector<T> lanes (n);
    formulaInLanes (a.data(), b.data(), c.data(), lanes.data(), n, N);

    for (size_t i = 0; i < n; ++i)
    {
        const auto expected = formula (a[i], b[i], c[i]);
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (lanes[i])) << i;
        else
            ASSERT_EQ (bitsOf (expected), bitsOf (lanes[i])) << "a " << a[i] << " b " << b[i] << " c " << c[i];
    }
}

TYPED_TEST (LanesTest, EveryLaneCountsInTheReductions)
{
    using T = typename TypeParam::Value;
    constexpr auto N = TypeParam::size;
    const auto indices = TypeParam::laneIndices();

    EXPECT_TRUE (allOf (indices >= TypeParam (T (0))));
    EXPECT_FALSE (anyOf (indices < TypeParam (T (0))));
    for (size_t k = 0; k < N; ++k)
    {
        const auto onlyK = indices == TypeParam (T (k));
        EXPECT_TRUE (anyOf (onlyK)) << k;
        EXPECT_EQ (N == 1, allOf (onlyK)) << k;
        EXPECT_FALSE (allOf (~onlyK)) << k;
        EXPECT_EQ (N > 1, anyOf (~onlyK)) << k;
    }
}

TYPED_TEST (LanesTest, ComparisonsWithNotANumberHoldOnlyAsUnequal)
{
    using T = typename TypeParam::Value;
    const TypeParam nan (std::numeric_limits<T>::quiet_NaN()), one (T (1));
    EXPECT_FALSE (anyOf (nan < one) || anyOf (nan > one) || anyOf (nan <= one) || anyOf (nan >= one) || anyOf (nan == nan));
    EXPECT_TRUE (allOf (nan != nan));

    // min and max give their second operand where either is not a number.
    EXPECT_TRUE (allOf (min (nan, one) == one));
    EXPECT_TRUE (allOf (max (nan, one) == one));
    EXPECT_TRUE (std::isnan (min (one, nan)[0]));
    EXPECT_TRUE (std::isnan (max (one, nan)[0]));
}

TYPED_TEST (LanesTest, SelectKeepsTheChosenBits)
{
    using T = typename TypeParam::Value;
    constexpr auto N = TypeParam::size;
    const auto indices = TypeParam::laneIndices();

    // Lanes 0, 2, ... from a (-0), the others from b (a NaN with a payload).
    T b;
    const std::uint64_t payload = sizeof (T) == 4 ? 0x7fc00123u : 0x7ff8000000000123u;
    std::memcpy (&b, &payload, sizeof (b));
    const auto even = convert<T> (convert<BitsOf<T>> (indices) & Lanes<BitsOf<T>, N> (1)) == TypeParam (T (0));
    const auto chosen = select (even, TypeParam (-T (0)), TypeParam (b));
    for (size_t k = 0; k < N; ++k)
        EXPECT_EQ (bitsOf (chosen[k]), k % 2 == 0 ? bitsOf (-T (0)) : bitsOf (b)) << k;

    // abs clears the sign bit alone.
    const auto magnitudes = abs (select (even, TypeParam (-T (0)), TypeParam (-b)));
    for (size_t k = 0; k < N; ++k)
        EXPECT_EQ (bitsOf (magnitudes[k]), k % 2 == 0 ? bitsOf (T (0)) : bitsOf (b)) << k;
}

TYPED_TEST (LanesTest, ShufflesPickTheirLanes)
{
    using T = typename TypeParam::Value;
    constexpr auto N = TypeParam::size;
    const auto a = TypeParam::laneIndices(), b = a + TypeParam (T (N));

    const auto both = concatenate (a, b);
    const auto evens = evenLanes (a, b), odds = oddLanes (a, b);
    const auto low = lowHalf (b), high = highHalf (b);
    const auto third = spreadLane<N - 1> (a);
    for (size_t k = 0; k < 2 * N; ++k)
        EXPECT_EQ (both[k], T (k));
    for (size_t k = 0; k < N; ++k)
    {
        EXPECT_EQ (evens[k], T (2 * k));
        EXPECT_EQ (odds[k], T (2 * k + 1));
        EXPECT_EQ (third[k], T (N - 1));
    }
    for (size_t k = 0; k < N / 2; ++k)
    {
        EXPECT_EQ (low[k], T (N + k));
        EXPECT_EQ (high[k], T (N + N / 2 + k));
    }

    // Lanes taken from everywhere at once: reversed, and a's and b's quarters interleaved, each
    // lane from another quarter than its neighbours.
    const auto reversed = reversedLanes (a, b, std::make_index_sequence<N>());
    const auto quarters = quarterLanes (a, b, std::make_index_sequence<N>());
    for (size_t k = 0; k < N; ++k)
    {
        EXPECT_EQ (reversed[k], T (N - 1 - k)) << k;
        EXPECT_EQ (quarters[k], T (k % 4 * (N / 2) + k / 4 % (N / 2))) << k;
    }
}

/** Integer lanes through every integer helper, with a plain value on either side (for values
    small enough that nothing overflows). */
template <typename V, typename T>
V integerFormula (const V& a, const V& b, T c)
{
    const auto mixed = (((a & V (T (0xffff))) << 3) ^ (b >> 2)) + (a & ~b) * V (c) - (b | c) - (c ^ a);
    return select (a < b, mixed, -mixed) + select (a == c, V (T (1)), V (T (0)));
}

template <typename L>
class IntegerLanesTest : public ::testing::Test
{
};

using IntegerLaneTypes = ::testing::Types<Lanes<std::int32_t, 4>, Lanes<std::int32_t, 8>, Lanes<std::int32_t, 16>, Lanes<std::int64_t, 2>,
                                          Lanes<std::int64_t, 4>, Lanes<std::int64_t, 8>>;
TYPED_TEST_SUITE (IntegerLanesTest, IntegerLaneTypes);

TYPED_TEST (IntegerLanesTest, LanesGiveTheBitsOfTheScalarFormula)
{
    using T = typename TypeParam::Value;
    constexpr auto N = TypeParam::size;
    std::mt19937_64 random (3);
    constexpr auto largest = (std::int64_t) 1 << (4 * sizeof (T) - 2);
    std::uniform_int_distribution<std::int64_t> values (-largest, largest);
    const auto draw = [&] { return (T) values (random); };
    for (int round = 0; round < 200; ++round)
    {
        TypeParam a, b;
        const auto c = round % 3 == 0 ? T (5) : draw();
        for (size_t k = 0; k < N; ++k)
        {
            a.set (k, k == 1 ? c : draw());
            b.set (k, draw());
        }
        const auto lanes = integerFormula (a, b, c);
        for (size_t k = 0; k < N; ++k)
        {
            const T x = a[k], y = b[k];
            const T mixed = (T) ((T) (((x & T (0xffff)) << 3) ^ (y >> 2)) + (T) (x & ~y) * c - (T) (y | c) - (T) (c ^ x));
            ASSERT_EQ (lanes[k], (T) ((x < y ? mixed : (T) -mixed) + (x == c ? T (1) : T (0)))) << "round " << round << " lane " << k;
        }
    }
}

TYPED_TEST (LanesTest, ConversionsAndBitCastsKeepEveryLane)
{
    using T = typename TypeParam::Value;
    using Other = std::conditional_t<std::is_same_v<T, float>, double, float>;
    using Bits = BitsOf<T>;
    constexpr auto N = TypeParam::size;

    // Values a static_cast converts exactly or rounds, of both signs, each lane its own.
    TypeParam x;
    for (size_t k = 0; k < N; ++k)
        x.set (k, (T) ((k % 2 == 0 ? 1.0 : -1.0) * (0.3 + 1000.7 * (double) k + 0x1p-30 * (double) k)));

    const auto other = convert<Other> (x);
    const auto whole = convert<Bits> (x);
    const auto back = convert<T> (whole);
    const auto bits = bitCast<Bits> (x);
    const auto negated = bitCast<T> (bits ^ Lanes<Bits, N> (std::numeric_limits<Bits>::min()));
    for (size_t k = 0; k < N; ++k)
    {
        EXPECT_EQ (bitsOf (other[k]), bitsOf ((Other) x[k])) << k;
        EXPECT_EQ (whole[k], (Bits) x[k]) << k;
        EXPECT_EQ (bitsOf (back[k]), bitsOf ((T) (Bits) x[k])) << k;
        EXPECT_EQ ((std::uint64_t) (std::make_unsigned_t<Bits>) bits[k], bitsOf (x[k])) << k;
        EXPECT_EQ (bitsOf (negated[k]), bitsOf (-x[k])) << k;
    }

    // A mask taken to lanes of the other width sets the same lanes.
    const auto negative = convert<Other> (x < TypeParam (T (0)));
    const auto picked = select (negative, Lanes<Other, N> (Other (1)), Lanes<Other, N> (Other (2)));
    for (size_t k = 0; k < N; ++k)
        EXPECT_EQ (picked[k], k % 2 == 0 ? Other (2) : Other (1)) << k;
}

TEST (LaneConversions, RoundAsAStaticCastDoes)
{
    // Towards zero into integers, to the nearest between floating types, both ways of a mask.
    const auto x = Lanes<double, 4>::of (-2.75, -0.5, 2.999, 1.0 + 0x1p-30);
    const auto whole = convert<std::int32_t> (x);
    const auto rounded = convert<float> (x);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (whole[k], (std::int32_t) x[k]) << k;
        EXPECT_EQ (bitsOf (rounded[k]), bitsOf ((float) x[k])) << k;
    }

    const auto mask = convert<float> (x < Lanes<double, 4> (0.0));
    const auto picked = select (mask, Lanes<float, 4> (1.0f), Lanes<float, 4> (2.0f));
    EXPECT_TRUE (allOf (picked == Lanes<float, 4>::of (1.0f, 1.0f, 2.0f, 2.0f)));

    // Reading the bits of two doubles as four ints, little end first.
    const auto words = bitCast<std::int32_t> (Lanes<double, 2>::of (0x1p52 + 7.0, 0x1p52 + 9.0));
    EXPECT_EQ (words[0], 7);
    EXPECT_EQ (words[2], 9);
}

TEST (LaneLoads, PartialLoadsAndStoresTouchOnlyTheirLanes)
{
    const float source[] { 1.0f, 2.0f, 3.0f };
    const auto x = Lanes<float, 8>::loadFirst (source, 3, -1.0f);
    float destination[8] { 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f };
    (x + Lanes<float, 8> (1.0f)).storeFirst (destination, 5);
    const float expected[8] { 2.0f, 3.0f, 4.0f, 0.0f, 0.0f, 9.0f, 9.0f, 9.0f };
    for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ (destination[k], expected[k]) << k;
}

} // namespace orbo::dsp::simd::lanes_test
