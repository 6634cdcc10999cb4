#include "Extended.h"

#include <mpfr.h>

#include <cstdint>
#include <cstring>

#include "X87.h"

namespace {

// The x87's format in MPFR's terms: a 64-bit significand, values below 2^16384, and subnormals down to
// 2^-16445 (MPFR counts the exponent of a significand in [1/2, 1)).
constexpr mpfr_prec_t Precision = 64;
constexpr mpfr_exp_t MinExponent = -16444;
constexpr mpfr_exp_t MaxExponent = 16384;

// Where the x87 computes a function inside one instruction (f2xm1, fyl2x), its result is taken as the exact
// value rounded once; the exact value is held to this many bits first.
constexpr mpfr_prec_t WidePrecision = 320;
// The same steps to 128 bits first, which take far less time: where their value, with its error and the wide
// steps' error around it, lies in one interval between neighbours of 65 bits, it rounds as the wide value
// does. Only otherwise (for an argument drawn at random about once in 2^60, for results of few bits such as
// ln 2^k often) are the wide steps taken.
constexpr mpfr_prec_t NarrowPrecision = 128;

// Registers for the steps that MPFR computes, made once: the program runs on one thread.
struct Registers {
    Registers() {
        mpfr_init2(r, Precision);
        mpfr_inits2(WidePrecision, wide, factor, static_cast<mpfr_ptr>(nullptr));
        mpfr_init2(narrow, NarrowPrecision);
        mpfr_init2(product, NarrowPrecision + Precision);
    }
    mpfr_t r, wide, factor, narrow, product;
};

Registers& Scratch() {
    static Registers registers;
    return registers;
}

// The invalid operation's answer on the x87: the negative quiet NaN ("real indefinite").
long double Indefinite() { return -std::numeric_limits<long double>::quiet_NaN(); }

// A long double's bits (binary128) as the x87 value it holds, and back: exact both ways for an x87 value.
x87::Value ToX87(long double x) {
    std::uint64_t bits[2];
    std::memcpy(bits, &x, sizeof bits);
    return x87::FromBinary128(bits[1], bits[0]);
}

long double FromX87(x87::Value x) {
    std::uint64_t bits[2];
    x87::ToBinary128(x, bits[1], bits[0]);
    long double value;
    std::memcpy(&value, bits, sizeof value);
    return value;
}

void SetRange() {
    mpfr_set_emin(MinExponent);
    mpfr_set_emax(MaxExponent);
}

// The significand goes to and from MPFR as an unsigned long.
static_assert(sizeof(unsigned long) == sizeof(std::uint64_t));

// An x87 value into an MPFR register, exactly.
void Load(mpfr_t to, Extended x) {
    const x87::Value v = ToX87(x.Native());
    const int biased = v.signExponent & 0x7fff;
    mpfr_set_ui_2exp(to, v.significand, biased == 0 ? -16445 : biased - 16383 - 63, MPFR_RNDN);
    if (v.signExponent & 0x8000) mpfr_neg(to, to, MPFR_RNDN);
}

// Rounds r, which holds the correctly rounded result in an unbounded exponent (ternary its direction), into
// the x87's range: overflow to infinity, and gradual underflow rounded once.
Extended Finish(mpfr_t r, int ternary) {
    if (mpfr_nan_p(r)) return Extended::FromNative(Indefinite());
    ternary = mpfr_check_range(r, ternary, MPFR_RNDN);
    mpfr_subnormalize(r, ternary, MPFR_RNDN);
    const bool negative = mpfr_signbit(r);
    if (mpfr_inf_p(r)) return Extended::FromNative(negative ? -HUGE_VALL : HUGE_VALL);
    if (mpfr_zero_p(r)) return Extended::FromNative(negative ? -0.0L : 0.0L);
    // The significand as a whole number of 64 bits, its top bit set: exact, as r has 64 bits at most.
    const int exponent = static_cast<int>(mpfr_get_exp(r)) - 1;
    mpfr_abs(r, r, MPFR_RNDN);
    mpfr_mul_2si(r, r, 63 - exponent, MPFR_RNDN);
    return Extended::FromNative(FromX87(x87::FromParts(negative, exponent, mpfr_get_ui(r, MPFR_RNDN))));
}

using Operation = x87::Value (*)(x87::Value, x87::Value);

bool IsNaN(x87::Value v) { return (v.signExponent & 0x7fff) == 0x7fff && v.significand << 1 != 0; }

// A NaN operand passes through, as the x87 passes a quiet NaN.
Extended Apply(Operation op, Extended x, Extended y) {
    const x87::Value a = ToX87(x.Native()), b = ToX87(y.Native());
    if (IsNaN(a)) return x;
    if (IsNaN(b)) return y;
    return Extended::FromNative(FromX87(op(a, b)));
}

}  // namespace

long double Extended::Rounded(long double x) {
    // Most values (literals, and every double and integer) are x87 values already: the bits of binary128's
    // fraction beyond the x87's 63 are clear.
    std::uint64_t bits[2];
    std::memcpy(bits, &x, sizeof bits);
    if ((bits[0] & ((std::uint64_t{1} << 49) - 1)) == 0 || std::isnan(x)) return x;
    return FromX87(x87::FromBinary128(bits[1], bits[0]));
}

Extended operator+(Extended a, Extended b) { return Apply(x87::Add, a, b); }
Extended operator-(Extended a, Extended b) { return Apply(x87::Subtract, a, b); }
Extended operator*(Extended a, Extended b) { return Apply(x87::Multiply, a, b); }
Extended operator/(Extended a, Extended b) { return Apply(x87::Divide, a, b); }

namespace {

// The constants as the x87 loads them (fldl2e, fldln2: rounded to nearest), and the split of log2 e into a
// 16-bit part, whose products with whole numbers are exact, and the rest, as glibc's expl takes them.
const Extended Log2E = 0xb.8aa3b295c17f0bcp-3L;
const Extended Ln2 = 0xb.17217f7d1cf79acp-4L;
const Extended Log2EHigh = 0x1.7154p0L;
const Extended Log2ELow = 0xeca5705fc2eefa20p-81L;

// The wide register's value rounded once into the x87's format.
Extended FromWide(Registers& s) { return Finish(s.r, mpfr_set(s.r, s.wide, MPFR_RNDN)); }

// Whether an approximation within 2^(its exponent − error) of the wide steps' value rounds as that value
// does: nonzero, of a normal result, and no 65-bit number in reach.
bool Decides(mpfr_t approximation, mpfr_exp_t error) {
    return !mpfr_zero_p(approximation) && mpfr_get_exp(approximation) > MinExponent + Precision &&
           mpfr_can_round(approximation, error, MPFR_RNDN, MPFR_RNDZ, Precision + 1);
}

// f2xm1: 2^f - 1 for |f| <= 1.
Extended TwoToTheMinusOne(Extended f) {
    Registers& s = Scratch();
    SetRange();
    // 2^f in [1/2, 2] to 128 bits is within 2^-128 of itself, and 1 less is exact; the wide value is within
    // 2^-318 of the exact one: 2^-127 covers both.
    Load(s.narrow, f);
    mpfr_exp2(s.narrow, s.narrow, MPFR_RNDN);
    mpfr_sub_ui(s.narrow, s.narrow, 1, MPFR_RNDN);
    if (Decides(s.narrow, mpfr_get_exp(s.narrow) + 127))
        return Finish(s.r, mpfr_set(s.r, s.narrow, MPFR_RNDN));
    Load(s.wide, f);
    mpfr_exp2(s.wide, s.wide, MPFR_RNDN);
    mpfr_sub_ui(s.wide, s.wide, 1, MPFR_RNDN);
    return FromWide(s);
}

// fyl2x with the loaded ln 2: ln2 × log2 x for x > 0.
Extended Ln2TimesLog2(Extended x) {
    Registers& s = Scratch();
    SetRange();
    Load(s.factor, Ln2);
    // log2 x to 128 bits is within half its last place, and the product with ln 2 (below 1) exact: within
    // 2^-128 of the product's leading place, the wide value within 2^-318 of it: 2^-127 covers both.
    Load(s.narrow, x);
    mpfr_log2(s.narrow, s.narrow, MPFR_RNDN);
    mpfr_mul(s.product, s.narrow, s.factor, MPFR_RNDN);
    if (Decides(s.product, 127)) return Finish(s.r, mpfr_set(s.r, s.product, MPFR_RNDN));
    Load(s.wide, x);
    mpfr_log2(s.wide, s.wide, MPFR_RNDN);
    mpfr_mul(s.wide, s.wide, s.factor, MPFR_RNDN);
    return FromWide(s);
}

// fscale: x × 2^n for a whole n, rounded into the range (overflow, gradual underflow).
Extended Scaled(Extended x, Extended n) {
    return Extended::FromNative(FromX87(x87::Scale(ToX87(x.Native()), static_cast<int>(n.Native()))));
}

// frndint, rounding to nearest: exact.
Extended Whole(Extended x) { return Extended::FromNative(std::nearbyint(x.Native())); }

}  // namespace

namespace extended {

// glibc's expl on x86 step by step: 2^(x log2 e) as 2^i × (1 + f2xm1(f)), with i the nearest whole number
// and f the rest, formed from the split log2 e. Each step rounds as the x87 does.
Extended Exp(Extended x) {
    const long double v = x.Native();
    if (std::isnan(v)) return x;
    if (std::isinf(v)) return v > 0 ? x : Extended(0.0L);
    const long double magnitude = std::fabs(v);
    if (magnitude < 0x1p-67L) return x + 1;
    // Beyond 2^15 the result is infinity or 0 anyway; the saturated argument gets there without overflow on
    // the way.
    if (magnitude >= 0x1p15L) x = v > 0 ? 32768 : -32768;
    const Extended i = Whole(Log2E * x);
    const Extended xi = Whole(x);
    Extended f = Log2EHigh * xi - i;
    f = f + Log2EHigh * (x - xi);
    f = f + Log2ELow * x;
    return Scaled(TwoToTheMinusOne(f) + 1, i);
}

// glibc's logl on x86: fyl2x (or fyl2xp1 near 1, the same value) with the loaded ln 2.
Extended Log(Extended x) {
    const long double v = x.Native();
    if (std::isnan(v)) return x;
    if (v < 0) return Extended::FromNative(Indefinite());
    if (v == 0) return -std::numeric_limits<Extended>::infinity();
    if (std::isinf(v) || v == 1) return v == 1 ? Extended(0.0L) : x;
    return Ln2TimesLog2(x);
}

Extended FromDecimal(const char* text) {
    Registers& s = Scratch();
    SetRange();
    return Finish(s.r, mpfr_strtofr(s.r, text, nullptr, 10, MPFR_RNDN));
}

}  // namespace extended
