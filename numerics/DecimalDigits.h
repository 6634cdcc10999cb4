#pragma once
// The decimal digits of a real: made here, in one place, for every number text of the program. A format
// takes the 18 digits and keeps as many as it shows, rounding the digit string itself.

#include <cstdint>

#include "Extended.h"

inline constexpr int SignificantDigits = 18;

struct DecimalDigits {
    enum class Class : std::uint8_t { Finite, NotANumber, Infinite };

    Class Kind = Class::Finite;
    bool Negative = false;  // the sign bit, also of a zero and of an infinity
    int Count = 0;          // digits held, 0 to 18; zero has none
    int Exponent = 0;       // power of ten of the first digit: the value is D1.D2D3... × 10^Exponent
    char Digits[SignificantDigits] = {};

    // The digit at position i, 0 being the first; every position outside the held digits is '0'.
    char At(int i) const { return i >= 0 && i < Count ? Digits[i] : '0'; }
};

// The 18 most significant decimal digits of x, rounded to nearest (a correctly rounded conversion), with the
// exponent of the first. Zero of either sign has no digits and the exponent 0.
DecimalDigits RealDigits(Extended x);

// Keeps the first `keep` digits. The first dropped digit rounds the kept ones up when it is 5 or more (halves
// away from zero), with carry; a carry out of the first digit leaves the single digit 1 and raises the
// exponent. 18 or more keeps everything; below 0 nothing remains and the value is zero.
void RoundDigits(DecimalDigits& digits, int keep);
