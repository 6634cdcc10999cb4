#pragma once
// Comparisons of extended-precision values in extended precision: EXPECT_NEAR converts its operands to
// double, which rounds away the digits an extended result is tested for.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "numerics/Extended.h"

namespace support {

inline std::string LongDoubleText(long double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", x);
    return text;
}

// |a - b| <= tolerance, all three in long double; a NaN is never near anything.
inline ::testing::AssertionResult LongDoubleNear(const char* aText, const char* bText,
                                                 const char* toleranceText, Extended x, Extended y,
                                                 Extended within) {
    const long double a = extended::Native(x), b = extended::Native(y), tolerance = extended::Native(within);
    const long double difference = std::fabs(a - b);
    if (difference <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << aText << " = " << LongDoubleText(a) << " and " << bText << " = " << LongDoubleText(b)
           << " differ by " << LongDoubleText(difference) << ", more than " << toleranceText << " = "
           << LongDoubleText(tolerance);
}

}  // namespace support

#define EXPECT_LONG_DOUBLE_NEAR(a, b, tolerance) \
    EXPECT_PRED_FORMAT3(::support::LongDoubleNear, a, b, tolerance)
