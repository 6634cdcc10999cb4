// The long-double comparison tells apart what only extended precision can: values whose difference
// vanishes when both are rounded to double.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <limits>

#include "tests/support/LongDouble.h"

namespace {

TEST(LongDoubleNear, ComparesInExtendedPrecision) {
    // 1 + 2^-60 rounds to the double 1; in extended precision it is 2^-60 away from 1.
    const long double a = 1.0L, b = 1.0L + 0x1p-60L;
    EXPECT_NONFATAL_FAILURE(EXPECT_LONG_DOUBLE_NEAR(a, b, 0x1p-62L), "differ by 8.67361737988403547206e-19");
    EXPECT_LONG_DOUBLE_NEAR(a, b, 0x1p-60L);
    // A tolerance below the smallest double step stays what it is.
    EXPECT_NONFATAL_FAILURE(EXPECT_LONG_DOUBLE_NEAR(2.0L, 2.0L + 0x1p-62L, 0x1p-63L), "more than");
}

TEST(LongDoubleNear, BeyondTheDoubleRange) {
    // Both round to infinity as doubles; as long doubles they are far apart.
    EXPECT_NONFATAL_FAILURE(EXPECT_LONG_DOUBLE_NEAR(1e4000L, 2e4000L, 1e3999L), "differ");
    EXPECT_LONG_DOUBLE_NEAR(1e4000L, 1.05e4000L, 1e3999L);
}

TEST(LongDoubleNear, NaNIsNearNothing) {
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    EXPECT_NONFATAL_FAILURE(EXPECT_LONG_DOUBLE_NEAR(nan, nan, 1.0L), "nan");
    EXPECT_NONFATAL_FAILURE(EXPECT_LONG_DOUBLE_NEAR(1.0L, nan, 1.0L), "nan");
}

}  // namespace
