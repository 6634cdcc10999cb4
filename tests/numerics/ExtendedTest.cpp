// The x87's format as Extended computes it on every processor: each operation rounds once to a 64-bit
// significand, halves to even, with gradual underflow below 2^-16382 and overflow at 2^16384.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "numerics/Extended.h"
#include "tests/support/LongDouble.h"

namespace {

using Limits = std::numeric_limits<Extended>;

// Comparing the %La text compares sign, significand and exponent bit for bit: it tells -0 from 0,
// which == does not, and a failure prints both numbers exactly.
std::string Hex(Extended x) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", extended::Native(x));
    return text;
}

TEST(Extended, EachOperationRoundsOnceToTheX87Format) {
    // 1/3 rounds up to 0xaaaaaaaaaaaaaaab × 2^-65. Three times that is (2^65 + 1) × 2^-65 = 1 +
    // 2^-65, less than half an ulp above 1, so the product rounds back to exactly 1.
    const Extended one = 1.0L, third = one / 3;
    // At the top the ulp is 2^16320, so adding 2^16319 is a tie. The largest number's significand
    // is all ones, thus odd, and the tie goes up to 2^16384, which is infinity.
    const Extended tiny = Limits::denorm_min(), smallest = Limits::min(), largest = Limits::max();
    const struct {
        const char* what;
        Extended result, expected;
    } cases[] = {
        {"a half ulp above 1 is a tie: to even", one + 0x1p-64L, one},
        {"a tie from an odd significand goes up", (one + 0x1p-63L) + 0x1p-64L, one + 0x1p-62L},
        {"a tie below 1, whose ulp is half as large", one - 0x1p-65L, one},
        {"a product's tie", (one + 0x1p-32L) * (one + 0x1p-32L), one + 0x1p-31L},
        {"a quotient beyond the tie rounds up", third, 0xa.aaaaaaaaaaaaaabp-5L},
        {"three thirds", third * 3, one},
        {"half the smallest denormal is a tie with 0", tiny / 2, 0.0L},
        {"a denormal tie rounds to even", tiny * 3 / 2, tiny * 2},
        {"a denormal is kept, not flushed", smallest / 1024, 0x1p-16392L},
        {"the largest denormal", smallest - tiny, 0x7fffffffffffffffp-16445L},
        {"overflow", largest * 2, Limits::infinity()},
        {"a tie at the top overflows", largest + 0x1p16319L, Limits::infinity()},
        {"just below the tie at the top", largest + 0x1p16318L, largest},
        {"a literal rounds to 64 bits", Extended(0.1L), 0xc.ccccccccccccccdp-7L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Hex(c.result), Hex(c.expected));
    }
}

// Expected values are written with a 64-bit significand: 0x8p-16448 is 2^-16445, the lowest bit of
// a denormal, and 0x8p-66 is 2^-63, the gap just above 1.
TEST(Extended, LimitsAreTheX87Format) {
    EXPECT_EQ(Limits::digits, 64);
    EXPECT_EQ(Hex(Limits::max()), Hex(0xf.fffffffffffffffp+16380L));
    EXPECT_EQ(Hex(Limits::min()), Hex(0x8p-16385L));
    EXPECT_EQ(Hex(Limits::denorm_min()), Hex(0x8p-16448L));
    EXPECT_EQ(Hex(Limits::epsilon()), Hex(0x8p-66L));
    EXPECT_TRUE(std::isinf(extended::Native(Limits::infinity())));
    EXPECT_TRUE(std::isnan(extended::Native(Limits::quiet_NaN())));
}

// Near the maximum half an ulp is about 3.2 units of the 21st digit, so ...502 still rounds to the
// maximum while ...509 lies past the tie and overflows.
TEST(Extended, DecimalTextIsCorrectlyRoundedIntoTheRange) {
    const struct {
        const char* text;
        Extended expected;
    } cases[] = {
        {"1E-1", 0xc.ccccccccccccccdp-7L},
        {"118973149535723176502E4912", Limits::max()},
        {"118973149535723176509E4912", Limits::infinity()},
        {"1E5000", Limits::infinity()},
        {"36451995318824746025E-4970", Limits::denorm_min()},
        {"18E-4952", 0.0L},  // below half the smallest denormal
        {"0E0", 0.0L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Hex(extended::FromDecimal(c.text)), Hex(c.expected));
    }
}

TEST(Extended, ExponentialAndLogarithmAtTheirEdges) {
    const Extended inf = Limits::infinity();
    EXPECT_EQ(extended::Exp(0.0L), 1.0L);
    EXPECT_EQ(extended::Exp(inf), inf);
    EXPECT_EQ(extended::Exp(-inf), 0.0L);
    // The logarithm of the overflow limit is about 11356.5 and that of half the smallest denormal
    // about -11399.5, so ±12000 lie clearly outside both.
    EXPECT_EQ(extended::Exp(12000.0L), inf);
    EXPECT_EQ(extended::Exp(-12000.0L), 0.0L);
    EXPECT_EQ(extended::Exp(1e-30L), 1.0L);
    EXPECT_GT(extended::Exp(-11355.0L), 0.0L);  // a denormal result
    EXPECT_EQ(extended::Log(1.0L), 0.0L);
    // The comparison above also holds for -0, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(extended::Native(extended::Log(1.0L))));
    EXPECT_EQ(extended::Log(0.0L), -inf);
    EXPECT_EQ(extended::Log(inf), inf);
    EXPECT_TRUE(std::isnan(extended::Native(extended::Log(-1.0L))));
    EXPECT_TRUE(std::isnan(extended::Native(extended::Exp(Limits::quiet_NaN()))));
    // Within an ulp of the true values (e and ln 10 to 21 digits).
    EXPECT_LONG_DOUBLE_NEAR(extended::Exp(1.0L), 2.71828182845904523536L, 0x1p-62L);
    EXPECT_LONG_DOUBLE_NEAR(extended::Log(10.0L), 2.30258509299404568402L, 0x1p-62L);
    // Log(5000) is about 8.5, where the ulp is 2^-60. Rounding it can shift it by 2^-61, and Exp
    // turns that shift into an equal relative error, hence a tolerance scaled by 5000.
    EXPECT_LONG_DOUBLE_NEAR(extended::Exp(extended::Log(5000.0L)), 5000.0L, 5000 * 0x1p-61L);
}

// ln 2^k is k × ln 2 (the x87's 64-bit ln 2) rounded once, as the x87 gives it: products with few bits,
// some of them 64-bit numbers themselves, which a shorter approximation cannot round alone.
TEST(Extended, LogarithmOfAPowerOf2IsItsExponentTimesLn2RoundedOnce) {
    const Extended ln2 = 0xb.17217f7d1cf79acp-4L;
    // From -16445, 169 steps of 97 lead to -52; from there k goes up by 1 as far as 70, then by 97
    // again.
    for (int k = -16445; k <= 16383; k += (k > -70 && k < 70) ? 1 : 97) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Hex(extended::Log(std::ldexp(1.0L, k))), Hex(Extended(k) * ln2));
    }
}

}  // namespace
