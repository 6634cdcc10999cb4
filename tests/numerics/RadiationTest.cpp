#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "Significant.h"
#include "numerics/Radiation.h"
#include "tests/support/LongDouble.h"

namespace {

struct ValueCase {
    const char* call;
    double value;
    int digits;
    const char* expected;
};

TEST(Radiation, ReferenceValuesToTheirStatedDigits) {
    const ValueCase cases[] = {
        {"PeakWavelength(5000)", PeakWavelength(5000.0), 5, "5.7943e-07"},
        {"PeakWavelength(300)", PeakWavelength(300.0), 7, "9.657167e-06"},
        {"PeakWavelength(1e-6)", PeakWavelength(1e-6), 6, "2.89715e+03"},
        {"SpectralRadiance(5.7943e-7, 5000)", SpectralRadiance(5.7943e-7, 5000.0f), 7, "4.021037e+13"},
        {"SpectralRadiance(9.657167e-6, 300)", SpectralRadiance(9.657167e-6, 300.0f), 7, "3.126758e+07"},
        {"SpectralRadiance(1e-6, 5000)", SpectralRadiance(1e-6, 5000.0f), 7, "2.231171e+13"},
        {"SpectralRadiance(1e-5, 300)", SpectralRadiance(1e-5, 300.0f), 7, "3.117816e+07"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Significant(c.value, c.digits), c.expected);
    }
}

TEST(Radiation, PeakWavelengthsToTheLastBit) {
    // b / T to every bit: worked out once with python3's fractions module, b being the value with a 64-bit
    // significand nearest 0.00289715, the quotient rounded to 64 bits and then to double. The rows marked *
    // end in another bit when b is held in double precision; the temperatures are single-precision values
    // widened, as the program's are.
    const struct {
        float t;
        double expected;
    } cases[] = {
        {5000.0f, 0x1.371440b82cb0dp-21}, {300.0f, 0x1.440a6e152e8d8p-17},
        {10.0f, 0x1.2fc9c733dba4bp-12},    // *
        {310.15f, 0x1.396fa8169d16cp-17},  // * 37 °C
        {1.5e7f, 0x1.a8ba07cf161b1p-33},   // *
        {1e-6f, 0x1.6a24ccdc23cbep+11},    // * the smallest temperature, 2897.1500073 m
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(PeakWavelength(c.t), c.expected);
    }
}

TEST(Radiation, ExponentialOverflowGivesZero) {
    // q = c2 / (1e-9 × 300) ≈ 47959: e^q is beyond the extended range.
    const double r = SpectralRadiance(1e-9, 300.0f);
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(std::signbit(r));
    EXPECT_EQ(SpectralRadiance(1e-7, 1e-6f), 0.0);
}

TEST(Radiation, RadianceAtThePeakGrowsWithTheFifthPowerOfTemperature) {
    for (float t : {1e-6f, 0.01f, 300.0f, 5000.0f, 5800.0f, 1e6f, 4.6e8f}) {
        SCOPED_TRACE(t);
        const long double tl = t;
        const long double ratio = SpectralRadiance(PeakWavelength(t), t) / (tl * tl * tl * tl * tl);
        EXPECT_EQ(Significant(ratio, 8), "1.2867318e-05");
    }
}

TEST(Radiation, RadianceAxisTopLeavesSinglePrecisionAboveAbout462MillionKelvin) {
    auto top = [](float t) { return static_cast<float>(1.25L * SpectralRadiance(PeakWavelength(t), t)); };
    EXPECT_EQ(Significant(top(5000.0f), 7), "5.026296e+13");
    EXPECT_LE(top(4.61e8f), FLT_MAX);
    EXPECT_EQ(top(4.63e8f), std::numeric_limits<float>::infinity());
}

TEST(Radiation, LongWavelengthsStayFiniteNearRayleighJeans) {
    // e^q - 1 is formed by subtraction, so for q near 0 it carries little precision, yet stays finite and
    // close to c1·T / (c2·λ⁴).
    const struct {
        double lambda;
        float t;
    } cases[] = {{1.0, 300.0f}, {100.0, 5000.0f}, {1e4, 1e6f}, {1e4, 1e9f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lambda);
        const double r = SpectralRadiance(c.lambda, c.t);
        ASSERT_TRUE(std::isfinite(r));
        ASSERT_GT(r, 0.0);
        const long double l = c.lambda;
        const long double rayleighJeans = FirstRadiationConstant * static_cast<long double>(c.t) /
                                          (SecondRadiationConstant * l * l * l * l);
        EXPECT_LONG_DOUBLE_NEAR(r / rayleighJeans, 1.0L, 1e-3L);
    }
}

// The table's values: Planck's law to the 64-bit significand wherever e^q − 1 lies, from e^q beyond
// the extended range down to q below 2^-64 (SpectralRadiance keeps about -log10(q) fewer digits where q is
// small, and becomes infinite where e^q rounds to 1); where e^q − 1 is large, SpectralRadiance's value.
TEST(Radiation, TableRadianceKeepsItsDigitsAtLongWavelengths) {
    const struct {
        double lambda;
        float t;
    } cases[] = {{4.4e-9, 300.0f}, {5.7943e-7, 5000.0f}, {1e-6, 300.0f},
                 {1e-5, 300.0f},   {4.8e-5, 300.0f},     {1.0, 300.0f},
                 {100.0, 5000.0f}, {1e4, 1e6f},          {1e4, 4.6e8f},
                 {1e9, 4e8f},      {1e12, 1e-6f},        {7.2979373931885032e-06, 66228.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lambda) + " m, " + std::to_string(c.t) + " K");
        // q as the program rounds it: at q = 1E4 its last bit alone moves e^q by 1E-15.
        const long double l = c.lambda, q = extended::Native(Extended(SecondRadiationConstant) /
                                                             (Extended(l) * Extended(c.t)));
        const Extended table = TableRadiance(c.lambda, c.t);
        ASSERT_TRUE(std::isfinite(extended::Native(table)));
        ASSERT_GT(extended::Native(table), 0.0L);
        const long double law = FirstRadiationConstant / (l * l * l * l * l * std::expm1(q));
        EXPECT_LONG_DOUBLE_NEAR(extended::Native(table) / law, 1.0L, 1e-17L);
        if (q > 1 && q < 700) {  // where SpectralRadiance's double holds the value
            EXPECT_LONG_DOUBLE_NEAR(table / SpectralRadiance(c.lambda, c.t), 1.0L, 1e-15L);
        }
    }
    // Where e^q overflows the result is 0, as SpectralRadiance's is.
    EXPECT_EQ(extended::Native(TableRadiance(1e-9, 300.0f)), 0.0L);
    EXPECT_EQ(extended::Native(TableRadiance(1e-30, 1e-6f)), 0.0L);
}

// Values no dialogue lets through (a NaN, an infinite wavelength at 0 K) give a NaN, never a number made
// up on the way (the plot fuzzer's corpus holds the drawing that once took a NaN to an int conversion).
TEST(Radiation, ANanQuotientStaysNan) {
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_TRUE(std::isnan(extended::Native(ExpMinusOne(std::numeric_limits<long double>::quiet_NaN()))));
    EXPECT_TRUE(std::isnan(extended::Native(TableRadiance(Extended(inf), 0.0f))));
}

}  // namespace
