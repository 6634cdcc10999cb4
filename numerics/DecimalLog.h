#pragma once
// Decimal logarithm, powers, and the conversions of reals to integers with which scales, ticks and
// drawing coordinates are chosen. Reals are extended precision; nothing traps (exceptions are masked), so
// infinities and NaN pass through.

#include <cstdint>

#include "Extended.h"

// ln x × log10 e: Log10(0) is -infinity, a negative x gives NaN.
Extended Log10(Extended x);

// 10 to the power n, by repeated squaring; n < 0 gives 1 / 10^|n| (0 for n = -32768).
Extended Pow10(std::int16_t n);

// x to the power n, by repeated squaring; n = 0 gives 1, also for x = 0; n < 0 gives 1 / x^|n|.
Extended IntPower(Extended x, std::int16_t n);

// b to the power y: IntPower for a whole y below 32767 in magnitude, else 0 for b = 0, else e^(y ln b)
// (NaN for a negative b).
Extended Power(Extended b, Extended y);

// First significant decimal digit of |x|, 1 to 9; 0 for zero, NaN and the infinities.
std::int16_t LeadingDigit(Extended x);

// The e with 10^e <= |x| < 10^(e+1); 0 for zero, NaN and the infinities.
std::int16_t DecimalExponent(Extended x);

// x chopped toward zero; NaN, the infinities and values outside the 32-bit range give -2147483648, whose
// 16-bit part is 0.
std::int32_t TruncToInt(Extended x);

// The nearest integer, halves away from zero: TruncToInt(x + 0.5) above 0, TruncToInt(x - 0.5) otherwise.
std::int32_t RoundToInt(Extended x);
