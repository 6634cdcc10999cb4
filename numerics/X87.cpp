#include "X87.h"

#include <utility>

namespace x87 {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr int Bias = 16383;
constexpr int MaxBiased = 0x7fff;
// The exponent of the smallest normal number.
constexpr int MinExponent = 1 - Bias;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;

constexpr Value Indefinite{IntegerBit | QuietBit, 0xffff};

bool Negative(Value x) { return x.signExponent >> 15; }
int Biased(Value x) { return x.signExponent & MaxBiased; }
bool IsNaN(Value x) { return Biased(x) == MaxBiased && (x.significand & ~IntegerBit) != 0; }
bool IsInfinity(Value x) { return Biased(x) == MaxBiased && (x.significand & ~IntegerBit) == 0; }
bool IsZero(Value x) { return Biased(x) == 0 && x.significand == 0; }

Value Signed(bool negative, int biased, std::uint64_t significand) {
    return {significand, static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased)};
}
Value Zero(bool negative) { return Signed(negative, 0, 0); }
Value Infinity(bool negative) { return Signed(negative, MaxBiased, IntegerBit); }

int LeadingZeros(Wide w) {
    const auto high = static_cast<std::uint64_t>(w >> 64);
    return high ? __builtin_clzll(high) : 64 + __builtin_clzll(static_cast<std::uint64_t>(w));
}

// A finite nonzero value as a significand with its top bit set and the exponent of that bit.
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Unpacked Unpack(Value x) {
    if (Biased(x) != 0) return {Negative(x), Biased(x) - Bias, x.significand};
    const int shift = __builtin_clzll(x.significand);
    return {Negative(x), MinExponent - shift, x.significand << shift};
}

// ±w × 2^(exponent−127), w with its top bit set and sticky saying whether anything nonzero lies below w's
// last bit, rounded once to nearest (halves to even) into the format.
Value Round(bool negative, int exponent, Wide w, bool sticky) {
    // The bits below the kept ones: 64 of them for a normal result, more for a denormal one.
    const int dropped = exponent >= MinExponent ? 64 : 64 + (MinExponent - exponent);
    if (dropped > 128) return Zero(negative);  // below half the smallest denormal
    std::uint64_t kept;
    bool above, half;
    if (dropped == 128) {
        kept = 0;
        half = true;  // w's top bit is the halfway bit
        above = (w << 1) != 0 || sticky;
    } else {
        kept = static_cast<std::uint64_t>(w >> dropped);
        const Wide rest = w & ((Wide{1} << dropped) - 1), halfway = Wide{1} << (dropped - 1);
        half = rest >= halfway;
        above = rest > halfway || (rest == halfway && sticky);
    }
    if (half && (above || (kept & 1))) {
        ++kept;
        // 2^64: the significand's next power of two.
        if (kept == 0) {
            kept = IntegerBit;
            ++exponent;
        }
    }
    if (dropped > 64)
        return Signed(negative, (kept & IntegerBit) ? 1 : 0, kept);  // a denormal, or the least normal
    if (exponent > Bias) return Infinity(negative);
    return Signed(negative, exponent + Bias, kept);
}

// The result when an operand is a NaN: that operand, the first one if both are.
bool EitherNaN(Value a, Value b, Value& result) {
    if (IsNaN(a))
        result = a;
    else if (IsNaN(b))
        result = b;
    else
        return false;
    result.significand |= QuietBit;
    return true;
}

}  // namespace

Value Add(Value a, Value b) {
    Value result;
    if (EitherNaN(a, b, result)) return result;
    if (IsInfinity(a) || IsInfinity(b)) {
        if (IsInfinity(a) && IsInfinity(b) && Negative(a) != Negative(b)) return Indefinite;
        return IsInfinity(a) ? a : b;
    }
    if (IsZero(a) || IsZero(b)) {
        // +0 + −0 is +0, to nearest.
        if (IsZero(a) && IsZero(b)) return Zero(Negative(a) && Negative(b));
        return IsZero(a) ? b : a;
    }
    Unpacked x = Unpack(a), y = Unpack(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand))
        std::swap(x, y);
    // Both significands one bit below the top of 128, so that a sum cannot carry out; what the smaller one
    // loses to its shift shows as a set last bit, far below the rounding place.
    const Wide big = Wide{x.significand} << 63;
    Wide small = Wide{y.significand} << 63;
    const int shift = x.exponent - y.exponent;
    if (shift >= 127) {
        small = 1;
    } else if (shift > 0) {
        const bool lost = (small & ((Wide{1} << shift) - 1)) != 0;
        small = (small >> shift) | (lost ? 1 : 0);
    }
    const Wide sum = x.negative == y.negative ? big + small : big - small;
    if (sum == 0) return Zero(false);  // x − x is +0, to nearest
    const int leading = LeadingZeros(sum);
    return Round(x.negative, x.exponent + 1 - leading, sum << leading, false);
}

Value Subtract(Value a, Value b) {
    // a − b is a + (−b) in every case, a NaN b included (its sign does not show in the result then).
    if (IsNaN(b) && !IsNaN(a)) return Add(a, b);
    b.signExponent ^= 0x8000;
    return Add(a, b);
}

Value Multiply(Value a, Value b) {
    Value result;
    if (EitherNaN(a, b, result)) return result;
    const bool negative = Negative(a) != Negative(b);
    if (IsInfinity(a) || IsInfinity(b)) {
        if (IsZero(a) || IsZero(b)) return Indefinite;
        return Infinity(negative);
    }
    if (IsZero(a) || IsZero(b)) return Zero(negative);
    const Unpacked x = Unpack(a), y = Unpack(b);
    const Wide product = Wide{x.significand} * y.significand;
    const int leading = LeadingZeros(product);  // 0 or 1
    return Round(negative, x.exponent + y.exponent + 1 - leading, product << leading, false);
}

Value Divide(Value a, Value b) {
    Value result;
    if (EitherNaN(a, b, result)) return result;
    const bool negative = Negative(a) != Negative(b);
    if (IsInfinity(a)) return IsInfinity(b) ? Indefinite : Infinity(negative);
    if (IsInfinity(b)) return Zero(negative);
    if (IsZero(b)) return IsZero(a) ? Indefinite : Infinity(negative);
    if (IsZero(a)) return Zero(negative);
    const Unpacked x = Unpack(a), y = Unpack(b);
    // 64 quotient bits with the top one set, then 64 more from the remainder; the last remainder is the
    // sticky bit.
    const bool smaller = x.significand < y.significand;
    const Wide dividend = Wide{x.significand} << (smaller ? 64 : 63);
    const Wide high = dividend / y.significand;
    const Wide remainder = (dividend % y.significand) << 64;
    const Wide low = remainder / y.significand;
    const bool sticky = remainder % y.significand != 0;
    return Round(negative, x.exponent - y.exponent - (smaller ? 1 : 0), (high << 64) | low, sticky);
}

Value Scale(Value x, int n) {
    if (Biased(x) == MaxBiased || IsZero(x)) return x;
    const Unpacked u = Unpack(x);
    return Round(u.negative, u.exponent + n, Wide{u.significand} << 64, false);
}

Value FromBinary128(std::uint64_t high, std::uint64_t low) {
    const bool negative = high >> 63;
    const int biased = static_cast<int>(high >> 48) & MaxBiased;
    // The 112 fraction bits.
    const Wide fraction = (Wide{high & ((std::uint64_t{1} << 48) - 1)} << 64) | low;
    if (biased == MaxBiased) {
        if (fraction == 0) return Infinity(negative);
        return Signed(negative, MaxBiased,
                      IntegerBit | QuietBit | static_cast<std::uint64_t>(fraction >> 49));
    }
    if (biased == 0 && fraction == 0) return Zero(negative);
    // The significand with its integer bit at the top of 128 bits; a binary128 denormal lies below the
    // x87's normal range, where the leading bit gives its exponent.
    if (biased != 0) return Round(negative, biased - Bias, ((Wide{1} << 112) | fraction) << 15, false);
    const int leading = LeadingZeros(fraction);
    return Round(negative, MinExponent - (leading - 15), fraction << leading, false);
}

void ToBinary128(Value x, std::uint64_t& high, std::uint64_t& low) {
    // The x87's significand without its integer bit is the top of binary128's fraction, in denormals too:
    // both formats place a denormal's last bit at the same power of 2 relative to their fractions.
    const Wide fraction = Wide{x.significand & ~IntegerBit} << 49;
    high = (std::uint64_t{x.signExponent} << 48) | static_cast<std::uint64_t>(fraction >> 64);
    low = static_cast<std::uint64_t>(fraction);
}

Value FromParts(bool negative, int exponent, std::uint64_t significand) {
    return Round(negative, exponent, Wide{significand} << 64, false);
}

}  // namespace x87
