#include "DecimalLog.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr long double Log10E = 0.43429448190325182767L;

// base^k for k >= 0. k is 32-bit so that |-32768| exists. The base is squared only while a higher bit of k
// remains, so it does not overflow for nothing.
long double SquaringPower(long double base, std::int32_t k) {
    long double r = 1.0L;
    while (k > 0) {
        if (k % 2 == 1) r = r * base;
        if (k > 1) base = base * base;
        k = k / 2;
    }
    return r;
}

long double SignedPower(long double x, std::int16_t n) {
    if (n == 0) return 1.0L;
    const std::int32_t k = n < 0 ? -static_cast<std::int32_t>(n) : static_cast<std::int32_t>(n);
    const long double r = SquaringPower(x, k);
    return n > 0 ? r : 1.0L / r;
}

// a / 10^e. Below about 10^-4931 the power of ten is no longer a normal number, and from 10^-4933 on it is 0,
// which would make the quotient infinite and the digit loops endless; there both are taken 64 decades higher.
long double OverPow10(long double a, std::int16_t e) {
    const long double p = Pow10(e);
    if (p < LDBL_MIN) return (a * Pow10(64)) / Pow10(static_cast<std::int16_t>(e + 64));
    return a / p;
}

std::int16_t TruncatedLog10(long double a) { return static_cast<std::int16_t>(TruncToInt(Log10(a))); }

}  // namespace

long double Log10(long double x) { return std::log(x) * Log10E; }

long double Pow10(std::int16_t n) { return SignedPower(10.0L, n); }

long double IntPower(long double x, std::int16_t n) { return SignedPower(x, n); }

long double Power(long double b, long double y) {
    if (std::fabs(y) < 32767.0L && y == std::trunc(y))
        return IntPower(b, static_cast<std::int16_t>(TruncToInt(y)));
    if (b == 0.0L) return 0.0L;
    return std::exp(y * std::log(b));
}

std::int16_t LeadingDigit(long double x) {
    // An infinity has no digits, and its mantissa loop would never end.
    if (x == 0.0L || !std::isfinite(x)) return 0;
    const long double a = std::fabs(x);
    long double m = OverPow10(a, TruncatedLog10(a));
    // The mantissa is moved into [1, 10) step by step, in place.
    while (m >= 10.0L) m = m / 10.0L;
    while (m < 1.0L) m = m * 10.0L;
    return static_cast<std::int16_t>(TruncToInt(m));
}

std::int16_t DecimalExponent(long double x) {
    if (x == 0.0L || !std::isfinite(x)) return 0;
    const long double a = std::fabs(x);
    std::int16_t e = TruncatedLog10(a);
    // Each test divides a afresh, so the answer does not drift with repeated rounding.
    while (OverPow10(a, e) >= 10.0L) ++e;
    while (OverPow10(a, e) < 1.0L) --e;
    return e;
}

std::int32_t TruncToInt(long double x) {
    // Tested before converting: the conversion of a value out of range is undefined. NaN fails both tests.
    if (!(x > -2147483649.0L && x < 2147483648.0L)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

std::int32_t RoundToInt(long double x) { return x > 0.0L ? TruncToInt(x + 0.5L) : TruncToInt(x - 0.5L); }
