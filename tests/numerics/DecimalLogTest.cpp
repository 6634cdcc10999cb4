/*
 * Checks the base-ten logarithm, the power functions, the split of a number into decimal exponent
 * and first digit, and the conversions to 32-bit integers, on extended-precision values. Tables
 * pair arguments with expected results, and a trace names the row that fails. Results that can be
 * exact are compared for equality; others get a tolerance or are cut to a number of significant
 * digits. A randomized test holds the digit functions against printf, and some of their inputs
 * come from the radiation functions.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "Significant.h"
#include "numerics/DecimalLog.h"
#include "numerics/Radiation.h"
#include "tests/support/LongDouble.h"

namespace {

const Extended Inf = std::numeric_limits<Extended>::infinity();
const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();
// The failure value expected from TruncToInt and RoundToInt. It is also the true result for
// -2147483648.9 truncated, so the return value alone does not tell failure from success. Its low
// 16 bits are zero.
constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();

TEST(DecimalLog, Log10SpecialArgumentsDoNotTrap) {
    EXPECT_EQ(Log10(0.0L), -Inf);
    EXPECT_TRUE(std::isnan(extended::Native(Log10(-1.0L))));
    EXPECT_EQ(Log10(Inf), Inf);
    EXPECT_EQ(Log10(1.0L), 0.0L);
}

TEST(DecimalLog, Log10IsTheNaturalLogarithmTimesLog10E) {
    for (Extended x : {1000.0L, 5000.0L, 0.05L, 1e-4000L, 1e4000L}) {
        // The trace shows the logarithm rather than x: as doubles, 1e4000 would turn into infinity
        // and 1e-4000 into 0, while 4000 and -4000 fit.
        SCOPED_TRACE(static_cast<double>(Log10(x)));
        EXPECT_LONG_DOUBLE_NEAR(Log10(x), std::log10(extended::Native(x)),
                                4e-18L * std::fabs(std::log10(extended::Native(x))));
    }
}

TEST(DecimalLog, Pow10) {
    // 10^27 is exact because 5^27, about 7.45e18, fits in a 64-bit significand. The range ends
    // between 4932 and 4933, as the largest value is about 1.19e4932.
    const struct {
        std::int16_t n;
        Extended expected;
    } cases[] = {
        // 10^27: every partial product is exact. -32768 is defined: 1 / infinity.
        {0, 1.0L},   {1, 10.0L},     {3, 1000.0L}, {-2, 1.0L / 100.0L},
        {27, 1e27L}, {-32768, 0.0L}, {4933, Inf},  {32767, Inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(Pow10(c.n), c.expected);
    }
    // The largest power of ten in the extended range is reached without overflow on the way.
    EXPECT_TRUE(std::isfinite(extended::Native(Pow10(4932))));
    EXPECT_EQ(Significant(Pow10(4932), 15), "1.00000000000000e+4932");
    EXPECT_EQ(Significant(Pow10(-4000), 15), "1.00000000000000e-4000");
}

TEST(DecimalLog, IntPower) {
    // An exponent of 0 gives 1 even for 0 and infinity. -32768 has no positive counterpart in 16
    // bits, so negating n within its own type would go wrong; it is even, so -1 gives 1. 2^16383
    // is the last power of two in range.
    const struct {
        Extended x;
        std::int16_t n;
        Extended expected;
    } cases[] = {
        {2.0L, 10, 1024.0L},       {0.0L, 0, 1.0L},       {Inf, 0, 1.0L},       {0.0L, -1, Inf},
        {0.0L, 3, 0.0L},           {-2.0L, 3, -8.0L},     {2.0L, -2, 0.25L},    {3.0L, 5, 243.0L},
        {1.0L, -32768, 1.0L},      {-1.0L, -32768, 1.0L}, {2.0L, -32768, 0.0L}, {0.5L, -32768, Inf},
        {2.0L, 16383, 0x1p16383L}, {2.0L, 16384, Inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(c.x) << " ^ " << c.n);
        EXPECT_EQ(IntPower(c.x, c.n), c.expected);
    }
}

TEST(DecimalLog, Power) {
    const struct {
        Extended b, y, expected;
    } cases[] = {
        {2.0L, 10.0L, 1024.0L},  // whole exponent: IntPower, exact
        {0.0L, 0.0L, 1.0L},     {0.0L, 2.0L, 0.0L},     {0.0L, 0.5L, 0.0L},     {0.0L, -1.0L, Inf},
        {-2.0L, 3.0L, -8.0L},   {0.0L, 40000.0L, 0.0L}, {10.0L, 40000.0L, Inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(c.b) << " ^ " << static_cast<double>(c.y));
        EXPECT_EQ(Power(c.b, c.y), c.expected);
    }
    // 1/3 is not a whole exponent, so a negative base gives NaN and not the real cube root, -2.
    EXPECT_TRUE(std::isnan(extended::Native(Power(-8.0L, 1.0L / 3.0L))));
    EXPECT_LONG_DOUBLE_NEAR(Power(4.0L, 0.5L), 2.0L, 1e-18L);
}

TEST(DecimalLog, DefaultRangeEnd) {
    // 10^4.3 / MinTemp, MinTemp being stored in single precision.
    const struct {
        float minTemp;
        const char* expected;
    } cases[] = {{5000.0f, "3.990525e+00"}, {300.0f, "6.650874e+01"}, {0.000001f, "1.995262e+10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minTemp);
        EXPECT_EQ(Significant(Power(10, 4.3L - Log10(c.minTemp)), 7), c.expected);
    }
}

float RadianceTop(float hottest) {
    // The product is narrowed to float only at the end. At 5000 K it is 1.25 × 4.021037e13 =
    // 5.026296e13, hence exponent 13 and digit 5.
    return static_cast<float>(1.25L * SpectralRadiance(PeakWavelength(hottest), hottest));
}

TEST(DecimalLog, ExponentAndLeadingDigit) {
    const struct {
        const char* name;
        Extended x;
        // The digit is cut, not rounded (9.99 gives 9), and ignores the sign (-250 gives 2).
        // Finite nonzero values have a digit from 1 to 9, so 0 marks zero, NaN and the infinities.
        std::int16_t exponent, digit;
    } cases[] = {
        {"5.026296e13", 5.026296e13L, 13, 5},
        {"RadianceTop(5000)", RadianceTop(5000.0f), 13, 5},
        {"RadianceTop(5800)", RadianceTop(5800.0f), 14, 1},
        {"RadianceTop(300)", RadianceTop(300.0f), 7, 3},
        {"0.05", 0.05L, -2, 5},
        {"-250", -250.0L, 2, 2},
        {"1000", 1000.0L, 3, 1},
        {"9.99", 9.99L, 0, 9},
        {"1", 1.0L, 0, 1},
        {"10", 10.0L, 1, 1},
        {"0.999", 0.999L, -1, 9},
        {"float 0.1", 0.1f, -1, 1},  // 0.100000001490116...
        {"float 1e-45", 1e-45f, -45, 1},
        {"float max", FLT_MAX, 38, 3},
        {"largest", std::numeric_limits<Extended>::max(), 4932, 1},
        {"smallest normal", std::numeric_limits<Extended>::min(), -4932, 3},
        {"denormal 5e-4940", 5e-4940L, -4940, 5},
        {"smallest denormal", std::numeric_limits<Extended>::denorm_min(), -4951, 3},
        {"zero", 0.0L, 0, 0},
        {"minus zero", -0.0L, 0, 0},
        {"NaN", NaN, 0, 0},
        {"infinity", Inf, 0, 0},
        {"minus infinity", -Inf, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecimalExponent(c.x), c.exponent);
        EXPECT_EQ(LeadingDigit(c.x), c.digit);
    }
}

// The first digit and the exponent of printf's 21 significant digits, for values not so close to a power of
// ten times a digit that rounding inside the loops could decide.
TEST(DecimalLog, ExponentAndLeadingDigitAgreeWithPrintfOverTheWholeRange) {
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<int> exponent(-16445, 16383);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        // Setting the top bit gives a full 64-bit significand, so x lies between 2^e and 2^(e+1)
        // for the drawn exponent e. Below -16382 the result is a denormal with fewer bits.
        const Extended x =
            std::ldexp(static_cast<long double>(random() | (1ULL << 63)), exponent(random) - 63);
        if (x == 0.0L) continue;
        char text[64];
        std::snprintf(text, sizeof text, "%.20Le", extended::Native(x));
        // x is positive, so text[0] is the first digit, text[1] the point, and these are the next
        // 16 digits. All zeros or all nines, as in 4.9999999999999999, mean that x lies almost on
        // a digit boundary.
        const std::string digits = std::string(text + 2, 16);
        if (digits == std::string(16, '0') || digits == std::string(16, '9')) continue;
        SCOPED_TRACE(text);
        ASSERT_EQ(DecimalExponent(x), std::atoi(std::strchr(text, 'e') + 1));
        ASSERT_EQ(LeadingDigit(x), text[0] - '0');
        ASSERT_EQ(DecimalExponent(-x), DecimalExponent(x));
        ++compared;
    }
    // Keeps the test from passing on skipped samples alone.
    EXPECT_GT(compared, 19000);
}

TEST(DecimalLog, TruncToInt) {
    const struct {
        Extended x;
        std::int32_t expected;
    } cases[] = {
        {-3.7L, -3},
        {3.7L, 3},
        {-0.9L, 0},
        {2147483647.9L, 2147483647},
        {-2147483648.9L, Int32Min},
        {2147483648.0L, Int32Min},
        {-2147483649.0L, Int32Min},
        {1e30L, Int32Min},
        {NaN, Int32Min},
        {Inf, Int32Min},
        {-Inf, Int32Min},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.x));
        EXPECT_EQ(TruncToInt(c.x), c.expected);
    }
    // Where a 16-bit value is taken, the failure value reads as 0.
    EXPECT_EQ(static_cast<std::int16_t>(TruncToInt(NaN)), 0);
}

TEST(DecimalLog, RoundToIntHalvesAwayFromZero) {
    // The range is checked on the rounded value: 2147483646.5 becomes 2147483647 and fits, while
    // 2147483647.5 becomes 2147483648 and does not.
    const struct {
        Extended x;
        std::int32_t expected;
    } cases[] = {
        {2.5L, 3},
        {-2.5L, -3},
        {0.0L, 0},
        {-0.0L, 0},
        {0.4L, 0},
        {-0.5L, -1},
        {1.5L, 2},
        {-1.49L, -1},
        {2147483646.5L, 2147483647},
        {2147483647.5L, Int32Min},
        {-2147483648.4L, -2147483648LL},
        {NaN, Int32Min},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.x));
        EXPECT_EQ(RoundToInt(c.x), c.expected);
    }
}

}  // namespace
