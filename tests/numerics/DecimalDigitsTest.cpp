#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "numerics/DecimalDigits.h"

namespace {

// The digits written back in printf's %.17Le form.
std::string AsPrintf(const DecimalDigits& g) {
    std::string s = g.Negative ? "-" : "";
    s += g.At(0);
    s += '.';
    for (int i = 1; i < SignificantDigits; ++i) s += g.At(i);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", g.Exponent < 0 ? '-' : '+', std::abs(g.Exponent));
    return s + exponent;
}

std::string Printf(Extended x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", extended::Native(x));
    return text;
}

TEST(DecimalDigits, EighteenDigitsAgreeWithPrintfOverARandomSample) {
    std::mt19937_64 random(1989);
    std::uniform_int_distribution<int> exponent(-16445, 16383);
    std::uniform_int_distribution<int> narrow(-80, 80);
    for (int i = 0; i < 50000; ++i) {
        // Half of the sample spans the whole range, denormals included; half lies where the program's
        // numbers do.
        const int e = i % 2 == 0 ? exponent(random) : narrow(random);
        Extended x = std::ldexp(static_cast<long double>(random() | (1ULL << 63)), e - 63);
        if (random() % 2 == 1) x = -x;
        const DecimalDigits g = RealDigits(x);
        ASSERT_EQ(g.Kind, DecimalDigits::Class::Finite);
        ASSERT_EQ(g.Count, SignificantDigits);
        ASSERT_EQ(AsPrintf(g), Printf(x));
    }
}

TEST(DecimalDigits, ChosenValuesAgreeWithPrintf) {
    const Extended cases[] = {
        std::numeric_limits<Extended>::max(),
        -std::numeric_limits<Extended>::max(),
        std::numeric_limits<Extended>::min(),
        std::numeric_limits<Extended>::denorm_min(),
        1.0L,
        0.1L,
        0.1f,
        0.005f,
        9.999999999999999999L,   // rounds up to 1.00000000000000000e+01
        999999999999999999.5L,   // 18 nines and a half: carry into a new digit
        1000000000000000005.0L,  // exactly halfway at the 19th digit
        1000000000000000015.0L,
        FLT_MAX,
        DBL_MIN,
    };
    for (Extended x : cases) {
        SCOPED_TRACE(Printf(x));
        EXPECT_EQ(AsPrintf(RealDigits(x)), Printf(x));
    }
}

TEST(DecimalDigits, SpecialValues) {
    const DecimalDigits zero = RealDigits(0.0L);
    EXPECT_EQ(zero.Kind, DecimalDigits::Class::Finite);
    EXPECT_EQ(zero.Count, 0);
    EXPECT_EQ(zero.Exponent, 0);
    EXPECT_FALSE(zero.Negative);
    EXPECT_EQ(zero.At(0), '0');

    const DecimalDigits minusZero = RealDigits(-0.0L);
    EXPECT_EQ(minusZero.Count, 0);
    EXPECT_TRUE(minusZero.Negative);

    EXPECT_EQ(RealDigits(std::numeric_limits<Extended>::quiet_NaN()).Kind, DecimalDigits::Class::NotANumber);
    const DecimalDigits minusInf = RealDigits(-std::numeric_limits<Extended>::infinity());
    EXPECT_EQ(minusInf.Kind, DecimalDigits::Class::Infinite);
    EXPECT_TRUE(minusInf.Negative);
}

std::string Held(const DecimalDigits& g) { return std::string(g.Digits, g.Count); }

TEST(DecimalDigits, RoundingHalvesAwayFromZeroWithCarry) {
    const struct {
        Extended x;
        int keep;
        const char* digits;
        int exponent;
    } cases[] = {
        {0.125L, 2, "13", -1},
        {2.5L, 1, "3", 0},
        {-3.25L, 2, "33", 0},
        {2.4999L, 1, "2", 0},
        {9.96L, 2, "1", 1},  // the carry leaves one digit and raises the exponent
        {999.5L, 3, "1", 3},
        {1.995L, 3, "200", 0},  // carry stops at a digit below 9
        {0.007L, 0, "1", -2},   // no digit kept, the first dropped one rounds up
        {0.004L, 0, "", 0},     // no digit kept: zero
        {0.0007L, -1, "", 0},
        {1.5L, 18, "150000000000000000", 0},
        {1.5L, 30, "150000000000000000", 0},
        {0.0L, 2, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(c.x) << " keep " << c.keep);
        DecimalDigits g = RealDigits(c.x);
        RoundDigits(g, c.keep);
        EXPECT_EQ(Held(g), c.digits);
        EXPECT_EQ(g.Exponent, c.exponent);
        EXPECT_EQ(g.Negative, std::signbit(extended::Native(c.x)));
    }
}

TEST(DecimalDigits, RoundingWorksOnTheEighteenDigitsNotOnTheBinaryValue) {
    // 0.125 - 2^-64 has the 18 digits 125000000000000000 (the rest lies beyond them), so two decimals round
    // the 5 up although the value is below the half.
    DecimalDigits g = RealDigits(0.125L - 0x1p-64L);
    ASSERT_EQ(Held(g), "125000000000000000");
    RoundDigits(g, 2);
    EXPECT_EQ(Held(g), "13");
}

}  // namespace
