// The integer x87 arithmetic that Extended uses where long double is another format, against the x87
// itself: built only where long double is the x87's format, each operation's bits compared with the
// processor's over a table of edge cases and many random operands.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numerics/X87.h"
#include "tests/support/Random.h"

namespace {

x87::Value Bits(long double x) {
    x87::Value v;
    std::memcpy(&v.significand, &x, 8);
    std::memcpy(&v.signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return v;
}

long double Native(x87::Value v) {
    long double x = 0;
    std::memcpy(&x, &v.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &v.signExponent, 2);
    return x;
}

std::string Text(x87::Value v) {
    char text[96];
    std::snprintf(text, sizeof text, "%04x:%016llx (%La)", v.signExponent,
                  static_cast<unsigned long long>(v.significand), Native(v));
    return text;
}

bool IsNaN(x87::Value v) { return (v.signExponent & 0x7fff) == 0x7fff && v.significand << 1 != 0; }

// The operands pass through memory, so that no operation is worked out by the compiler.
volatile long double left, right;

struct Operation {
    const char* name;
    x87::Value (*portable)(x87::Value, x87::Value);
    long double (*native)();
};

const Operation operations[] = {
    {"+", x87::Add, [] { return left + right; }},
    {"-", x87::Subtract, [] { return left - right; }},
    {"*", x87::Multiply, [] { return left * right; }},
    {"/", x87::Divide, [] { return left / right; }},
};

// The same bits as the x87's result; where both operands are NaNs the x87 picks one by its payload and
// only NaN is asked for.
::testing::AssertionResult SameAsTheX87(const Operation& op, x87::Value a, x87::Value b) {
    left = Native(a);
    right = Native(b);
    const x87::Value expected = Bits(op.native()), result = op.portable(a, b);
    const bool same = IsNaN(a) && IsNaN(b) ? IsNaN(result) && IsNaN(expected)
                                           : result.significand == expected.significand &&
                                                 result.signExponent == expected.signExponent;
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Text(a) << " " << op.name << " " << Text(b) << ": the x87 gives "
                                         << Text(expected) << ", the integer arithmetic " << Text(result);
}

std::vector<x87::Value> EdgeCases() {
    using Limits = std::numeric_limits<long double>;
    const long double values[] = {
        0.0L,
        Limits::denorm_min(),
        2 * Limits::denorm_min(),
        3 * Limits::denorm_min(),
        Limits::min() - Limits::denorm_min(),  // the largest denormal
        Limits::min() / 2,
        Limits::min(),
        Limits::min() + Limits::denorm_min(),
        0x1p-16382L * 1.5L,
        0x1p-8191L,
        0x1p-8192L,
        0x1.8p-8223L,  // products and quotients at the edge of the denormals
        1.0L,
        1.0L + Limits::epsilon(),
        1.0L - Limits::epsilon() / 2,
        1.5L,
        2.0L,
        3.0L,
        1.0L / 3,
        10.0L,
        0.1L,
        0x1p63L,
        0x1p64L,
        0x1.fffffffffffffffep63L,
        0x1p-64L,
        0x1p-65L,
        0x1.8p-64L,  // halves of 1's ulp
        0x1p8191L,
        0x1p8192L,
        0x1.fffffffffffffffep8191L,
        Limits::max() / 2,
        Limits::max(),
        Limits::infinity(),
        Limits::quiet_NaN(),
        Limits::signaling_NaN(),
    };
    std::vector<x87::Value> cases;
    for (long double v : values) {
        cases.push_back(Bits(v));
        cases.push_back(Bits(-v));
    }
    return cases;
}

TEST(X87, EachOperationOnEveryPairOfEdgeCasesGivesTheX87sBits) {
    const std::vector<x87::Value> cases = EdgeCases();
    for (const Operation& op : operations)
        for (x87::Value a : cases)
            for (x87::Value b : cases) EXPECT_TRUE(SameAsTheX87(op, a, b));
}

// Random operands: random bits in every part of the range, and pairs whose exponents lie close together
// (cancellation), far apart, or add up to the edges of the range (overflow, denormals, underflow to 0), with
// significands near a power of 2 or with few bits set (ties, carries, exact results).
class Operands {
  public:
    explicit Operands(unsigned seed) : rng_(seed) {}

    x87::Value Any() {
        const int biased = Pick(8) == 0 ? Pick(3) * 0x3fff : Pick(0x8000);
        return Make(biased, Significand());
    }

    // b of a pair whose exponents are related as the kind says.
    x87::Value Partner(x87::Value a, int kind) {
        const int ea = a.signExponent & 0x7fff;
        int eb = 0;
        switch (kind) {
            case 0:
                eb = ea + Pick(5) - 2;
                break;  // close: cancellation, carries
            case 1:
                eb = ea - 60 + Pick(11) - 5;
                break;  // at the significand's end: ties
            case 2:
                eb = ea + Pick(300) - 150;
                break;  // far, beyond the significand
            case 3:
                eb = 0x3fff - (ea - 0x3fff) - 63 + Pick(130) - 65;
                break;  // product near the denormals
            case 4:
                eb = 0x3fff + (ea - 0x3fff) + 63 + Pick(130) - 65;
                break;  // quotient near the denormals
            default:
                eb = 0x7ffe - ea + 0x3fff + Pick(5) - 2;
                break;  // product near overflow
        }
        if (eb < 0 || eb > 0x7ffe) eb = Pick(0x7fff);
        return Make(eb, Significand());
    }

  private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::uint64_t Significand() {
        switch (Pick(4)) {
            case 0:
                return rng_();
            case 1:
                return ~std::uint64_t{0} << Pick(64);  // a run of ones
            case 2:
                return (std::uint64_t{1} << 63) | (std::uint64_t{1} << Pick(63));  // two bits
            default:
                return (std::uint64_t{1} << 63) + Pick(5) - 2;  // near a power of 2
        }
    }
    x87::Value Make(int biased, std::uint64_t significand) {
        // The integer bit is set exactly where the exponent is not 0: the x87 makes no other kind.
        significand = biased == 0 ? significand >> (1 + Pick(63)) : significand | std::uint64_t{1} << 63;
        if (biased == 0x7fff && Pick(2)) significand = std::uint64_t{1} << 63;  // infinity, not only NaNs
        return {significand, static_cast<std::uint16_t>(biased | (Pick(2) << 15))};
    }

    std::mt19937_64 rng_;
};

TEST(X87, EachOperationOnRandomOperandsGivesTheX87sBits) {
    scenario::Random random;
    SCOPED_TRACE(random.Note());
    Operands operands(static_cast<unsigned>(random.Pick(1 << 30)));
    int failures = 0;
    for (int i = 0; i < 1000000 && failures < 20; ++i) {
        const x87::Value a = operands.Any();
        const x87::Value b = i % 4 == 0 ? operands.Any() : operands.Partner(a, i / 4 % 6);
        for (const Operation& op : operations) {
            const ::testing::AssertionResult same = SameAsTheX87(op, a, b);
            if (!same) ++failures;
            EXPECT_TRUE(same);
        }
    }
}

TEST(X87, ScalingByAPowerOf2IsTheX87sProductWithIt) {
    scenario::Random random;
    SCOPED_TRACE(random.Note());
    Operands operands(static_cast<unsigned>(random.Pick(1 << 30)));
    std::mt19937 rng(random.Pick(1 << 30));
    for (int i = 0; i < 100000; ++i) {
        const x87::Value x = operands.Any();
        // Powers of 2 that the format holds, so that the x87's product is one rounding of the same value.
        const int n = std::uniform_int_distribution<int>(-16445, 16383)(rng);
        left = Native(x);
        right = std::ldexp(1.0L, n);
        const x87::Value expected = Bits(left * right), result = x87::Scale(x, n);
        if (IsNaN(x)) {
            EXPECT_TRUE(IsNaN(result));
            continue;
        }
        ASSERT_TRUE(result.significand == expected.significand &&
                    result.signExponent == expected.signExponent)
            << Text(x) << " scaled by 2^" << n << ": the x87 gives " << Text(expected) << ", Scale "
            << Text(result);
    }
}

TEST(X87, Binary128ConvertsAsTheCompilersConversionDoes) {
    scenario::Random random;
    SCOPED_TRACE(random.Note());
    std::mt19937_64 rng(random.Pick(1 << 30));
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t high = rng(), low = rng();
        // Exponents near the top, the bottom and the middle of the range, and binary128's denormals.
        const std::uint64_t exponent[] = {high >> 48 & 0x7fff, 0, 1, 0x7ffe, 0x7fff, 0x3fff, 0x3fff + 64};
        high = (high & 0x8000ffffffffffff) | exponent[i % 7] << 48;
        if (i % 3 == 0) low &= ~std::uint64_t{0} << (i % 64);  // ties and values with few bits
        __float128 wide;
        const std::uint64_t parts[2] = {low, high};
        std::memcpy(&wide, parts, sizeof wide);
        const x87::Value expected = Bits(static_cast<long double>(wide)),
                         result = x87::FromBinary128(high, low);
        if (IsNaN(expected)) {
            EXPECT_TRUE(IsNaN(result));
            continue;
        }
        ASSERT_TRUE(result.significand == expected.significand &&
                    result.signExponent == expected.signExponent)
            << std::hex << high << ":" << low << " gives " << Text(result) << ", the conversion "
            << Text(expected);
        // Back: exact.
        std::uint64_t back[2];
        x87::ToBinary128(result, back[1], back[0]);
        const __float128 exact = static_cast<__float128>(Native(result));
        EXPECT_EQ(std::memcmp(back, &exact, sizeof back), 0) << Text(result);
    }
}

}  // namespace
