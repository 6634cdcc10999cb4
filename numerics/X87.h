#pragma once
// The x87's 80-bit format and its four operations in integer arithmetic, rounding to nearest (halves to
// even) with the x87's exponent range, gradual underflow rounded once and overflow to infinity, for
// processors whose long double is another format. The encoding is the x87's own: a sign and a 15-bit
// biased exponent, and a 64-bit significand with its integer bit (clear only in zeros and denormals).

#include <cstdint>

namespace x87 {

struct Value {
    std::uint64_t significand;
    std::uint16_t signExponent;
};

// The invalid operation's result (0 × ∞, ∞ − ∞, 0/0, ∞/∞): the negative quiet NaN ("real indefinite").
// A NaN operand is the result itself, the first operand's if both are NaNs.
Value Add(Value a, Value b);
Value Subtract(Value a, Value b);
Value Multiply(Value a, Value b);
Value Divide(Value a, Value b);

// x × 2^n, rounded into the range (fscale).
Value Scale(Value x, int n);

// IEEE binary128, the top and bottom halves of its bits, to the x87's format and back: every x87 value is a
// binary128 value (the two share the exponent range), so the way back is exact and the way there rounds once.
// A NaN keeps its sign and the top 63 bits of its payload.
Value FromBinary128(std::uint64_t high, std::uint64_t low);
void ToBinary128(Value x, std::uint64_t& high, std::uint64_t& low);

// The sign, the exponent and a 64-bit significand with its top bit set, x = ±significand × 2^(exponent−63),
// rounded into the format (used where another library's result comes in as a whole number and a power of 2).
Value FromParts(bool negative, int exponent, std::uint64_t significand);

}  // namespace x87
