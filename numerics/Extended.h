#pragma once
// Extended precision: the x87's 80-bit format, a 64-bit significand and a 15-bit exponent with gradual
// underflow. Where long double is that format (x86), Extended is long double itself. Elsewhere (arm64's
// long double is IEEE binary128) Extended holds its value in a long double, which has room for every x87
// value, and rounds each operation's exact result to the x87's format, so the digits are the same on every
// processor.

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

using Extended = long double;

namespace extended {

inline long double Native(Extended x) { return x; }
inline Extended Abs(Extended x) { return std::fabs(x); }
inline Extended Trunc(Extended x) { return std::trunc(x); }
inline Extended Exp(Extended x) { return std::exp(x); }
inline Extended Log(Extended x) { return std::log(x); }
// A decimal number without a full stop ("123E-4"), correctly rounded.
inline Extended FromDecimal(const char* text) { return std::strtold(text, nullptr); }

}  // namespace extended

#else

#include <type_traits>

class Extended {
  public:
    Extended() = default;
    // Every float, double and integer up to 64 bits is an x87 value; a wider long double is rounded once.
    template <class T>
    requires std::is_arithmetic_v<T> Extended(T x)  // NOLINT: converts as long double does
        : value_(static_cast<long double>(x)) {
        if constexpr (std::is_same_v<T, long double>) value_ = Rounded(value_);
    }

    // One correct rounding of an exact x87 value, as the x87's store is.
    template <class T>
    requires std::is_arithmetic_v<T>
    explicit operator T() const { return static_cast<T>(value_); }

    // The value itself, exact, for what only reads it (classification, printing).
    long double Native() const { return value_; }
    static Extended FromNative(long double x) {
        Extended e;
        e.value_ = x;
        return e;
    }

    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator*(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);
    friend Extended operator-(Extended a) { return FromNative(-a.value_); }
    friend Extended operator+(Extended a) { return a; }
    Extended& operator+=(Extended b) { return *this = *this + b; }
    Extended& operator-=(Extended b) { return *this = *this - b; }
    Extended& operator*=(Extended b) { return *this = *this * b; }
    Extended& operator/=(Extended b) { return *this = *this / b; }

    friend bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }
    friend bool operator!=(Extended a, Extended b) { return a.value_ != b.value_; }
    friend bool operator<(Extended a, Extended b) { return a.value_ < b.value_; }
    friend bool operator<=(Extended a, Extended b) { return a.value_ <= b.value_; }
    friend bool operator>(Extended a, Extended b) { return a.value_ > b.value_; }
    friend bool operator>=(Extended a, Extended b) { return a.value_ >= b.value_; }

  private:
    // x rounded to nearest in the x87's format (subnormals, overflow to infinity).
    static long double Rounded(long double x);

    long double value_;
};

namespace extended {

inline long double Native(Extended x) { return x.Native(); }
inline Extended Abs(Extended x) { return Extended::FromNative(std::fabs(x.Native())); }
inline Extended Trunc(Extended x) { return Extended::FromNative(std::trunc(x.Native())); }
// e^x and ln x as the C library computes them on the x87, step by step, each of its instructions rounding as
// the x87 rounds.
Extended Exp(Extended x);
Extended Log(Extended x);
Extended FromDecimal(const char* text);

}  // namespace extended

template <>
class std::numeric_limits<Extended> {
  public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool is_iec559 = false;
    static constexpr int radix = 2;
    static constexpr int digits = 64;
    static constexpr int digits10 = 18;
    static constexpr int max_digits10 = 21;
    static constexpr int min_exponent = -16381;
    static constexpr int max_exponent = 16384;
    static constexpr int min_exponent10 = -4931;
    static constexpr int max_exponent10 = 4932;
    static constexpr float_denorm_style has_denorm = denorm_present;
    static constexpr float_round_style round_style = round_to_nearest;
    static Extended min() { return Extended::FromNative(0x1p-16382L); }
    static Extended max() { return Extended::FromNative(0x1.fffffffffffffffep16383L); }
    static Extended lowest() { return -max(); }
    static Extended epsilon() { return Extended::FromNative(0x1p-63L); }
    static Extended denorm_min() { return Extended::FromNative(0x1p-16445L); }
    static Extended infinity() { return Extended::FromNative(std::numeric_limits<long double>::infinity()); }
    static Extended quiet_NaN() {
        return Extended::FromNative(std::numeric_limits<long double>::quiet_NaN());
    }
};

#endif

static_assert(std::numeric_limits<Extended>::digits == 64,
              "extended precision is the x87's 64-bit significand");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384, "extended precision has the x87's range");
