#include "Extended.h"

#include <mpfr.h>

namespace {

// The x87's format in MPFR's terms: a 64-bit significand, values below 2^16384, and subnormals down to
// 2^-16445 (MPFR counts the exponent of a significand in [1/2, 1)).
constexpr mpfr_prec_t Precision = 64;
constexpr mpfr_exp_t MinExponent = -16444;
constexpr mpfr_exp_t MaxExponent = 16384;

// Where the x87 computes a function inside one instruction (f2xm1, fyl2x), its result is taken as the exact
// value rounded once; the exact value is held to this many bits first.
constexpr mpfr_prec_t WidePrecision = 320;

// Operands and result of one operation, made once: the program runs on one thread.
struct Registers {
    Registers() {
        mpfr_inits2(Precision, a, b, r, static_cast<mpfr_ptr>(nullptr));
        mpfr_inits2(WidePrecision, wide, factor, static_cast<mpfr_ptr>(nullptr));
    }
    mpfr_t a, b, r, wide, factor;
};

Registers& Scratch() {
    static Registers registers;
    return registers;
}

// The invalid operation's answer on the x87: the negative quiet NaN ("real indefinite").
long double Indefinite() { return -std::numeric_limits<long double>::quiet_NaN(); }

// Rounds r, which holds the correctly rounded result in an unbounded exponent (ternary its direction), into
// the x87's range: overflow to infinity, and gradual underflow rounded once.
long double Finish(mpfr_t r, int ternary) {
    if (mpfr_nan_p(r)) return Indefinite();
    ternary = mpfr_check_range(r, ternary, MPFR_RNDN);
    mpfr_subnormalize(r, ternary, MPFR_RNDN);
    return mpfr_get_ld(r, MPFR_RNDN);
}

void SetRange() {
    mpfr_set_emin(MinExponent);
    mpfr_set_emax(MaxExponent);
}

using Binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// A NaN operand passes through, as the x87 passes a quiet NaN.
Extended Apply(Binary op, Extended x, Extended y) {
    const long double a = x.Native(), b = y.Native();
    if (std::isnan(a)) return x;
    if (std::isnan(b)) return y;
    Registers& s = Scratch();
    SetRange();
    mpfr_set_ld(s.a, a, MPFR_RNDN);
    mpfr_set_ld(s.b, b, MPFR_RNDN);
    return Extended::FromNative(Finish(s.r, op(s.r, s.a, s.b, MPFR_RNDN)));
}

}  // namespace

long double Extended::Rounded(long double x) {
    if (!std::isfinite(x) || x == 0.0L) return x;
    // Most values (literals, and every double and integer) are x87 values already: a normal number whose
    // significand ends within 64 bits.
    int exponent = 0;
    const long double top = std::ldexp(std::frexp(x, &exponent), Precision);
    if (exponent >= MinExponent + 63 && exponent <= MaxExponent && top == std::trunc(top)) return x;
    Registers& s = Scratch();
    SetRange();
    return Finish(s.r, mpfr_set_ld(s.r, x, MPFR_RNDN));
}

Extended operator+(Extended a, Extended b) { return Apply(mpfr_add, a, b); }
Extended operator-(Extended a, Extended b) { return Apply(mpfr_sub, a, b); }
Extended operator*(Extended a, Extended b) { return Apply(mpfr_mul, a, b); }
Extended operator/(Extended a, Extended b) { return Apply(mpfr_div, a, b); }

namespace {

// The constants as the x87 loads them (fldl2e, fldln2: rounded to nearest), and the split of log2 e into a
// 16-bit part, whose products with whole numbers are exact, and the rest, as glibc's expl takes them.
const Extended Log2E = 0xb.8aa3b295c17f0bcp-3L;
const Extended Ln2 = 0xb.17217f7d1cf79acp-4L;
const Extended Log2EHigh = 0x1.7154p0L;
const Extended Log2ELow = 0xeca5705fc2eefa20p-81L;

// The wide register's value rounded once into the x87's format.
Extended FromWide(Registers& s) {
    return Extended::FromNative(Finish(s.r, mpfr_set(s.r, s.wide, MPFR_RNDN)));
}

// f2xm1: 2^f - 1 for |f| <= 1.
Extended TwoToTheMinusOne(Extended f) {
    Registers& s = Scratch();
    SetRange();
    mpfr_set_ld(s.wide, f.Native(), MPFR_RNDN);
    mpfr_exp2(s.wide, s.wide, MPFR_RNDN);
    mpfr_sub_ui(s.wide, s.wide, 1, MPFR_RNDN);
    return FromWide(s);
}

// fyl2x with the loaded ln 2: ln2 × log2 x for x > 0.
Extended Ln2TimesLog2(Extended x) {
    Registers& s = Scratch();
    SetRange();
    mpfr_set_ld(s.wide, x.Native(), MPFR_RNDN);
    mpfr_log2(s.wide, s.wide, MPFR_RNDN);
    mpfr_set_ld(s.factor, Ln2.Native(), MPFR_RNDN);
    mpfr_mul(s.wide, s.wide, s.factor, MPFR_RNDN);
    return FromWide(s);
}

// fscale: x × 2^n for a whole n, rounded into the range (overflow, gradual underflow).
Extended Scaled(Extended x, Extended n) {
    Registers& s = Scratch();
    SetRange();
    mpfr_set_ld(s.a, x.Native(), MPFR_RNDN);
    const int ternary = mpfr_mul_2si(s.r, s.a, static_cast<long>(n.Native()), MPFR_RNDN);
    return Extended::FromNative(Finish(s.r, ternary));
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
    return Extended::FromNative(Finish(s.r, mpfr_strtofr(s.r, text, nullptr, 10, MPFR_RNDN)));
}

}  // namespace extended
