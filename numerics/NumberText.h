#pragma once
// Numbers from typed text and numbers into the program's text forms. Every form right-justifies with
// blanks; FixedText, SciText and IntText treat the width as a minimum, RightJustify and TrimmedSciText cut.
// The receiving text variable cuts what is longer than its maximum.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Extended.h"
#include "Text.h"

// Reads a token of number characters (+ - . 0-9 E, upper case): an optional sign first, digits with an
// optional full stop (a lone full stop is 0), then optionally E, an optional sign and digits, the exponent
// within -4998..4998. errorPosition becomes 0 for a valid number, else the 1-based index of the character at
// which reading stopped: one past the end for a text that ends too early or whose value overflows the
// extended range, the digit that takes the exponent out of its range. A value that underflows is 0, as is a
// zero mantissa with any exponent. On failure the result is 0.
Extended ParseReal(std::string_view text, int& errorPosition);

// Takes the next number out of a typed line: skips what cannot start a number, reads the run of number
// characters that follows (at most 20, e read as E) and removes the skipped text and the run from the line.
// ok tells whether the run was a valid number; otherwise the result is 0. A line without number characters
// is left as it is. Defined for the program's line texts, STRING80 and String255.
template <std::size_t N>
double NextNumber(Text<N>& line, bool& ok);
extern template double NextNumber(Text<80>& line, bool& ok);
extern template double NextNumber(Text<255>& line, bool& ok);

// Fixed point: a minus sign when the sign bit is set, the integer part, and when decimals > 0 a full stop and
// that many decimals (at most 18). A value of 10^36 or more is written as SciText with 18 digits instead.
String255 FixedText(Extended x, int width, int decimals);

// Scientific: a sign position (blank or minus), max(width - 8, 2) significant digits (at most 18), E, the
// exponent's sign and four exponent digits: " 5.0E+0003".
String255 SciText(Extended x, int width);

// SciText without the leading zeros of the exponent (one exponent digit always stays: "5.0E+0"), then
// RightJustify to width.
String255 TrimmedSciText(float x, std::int16_t width);

// The decimal digits of i, with a minus sign when negative; width 0 gives the bare digits.
String255 IntText(std::int32_t i, int width);

// The first width characters of text when it is that long (nothing for width <= 0), else text with blanks
// on the left up to width.
String255 RightJustify(std::string_view text, std::int16_t width);
template <std::size_t N>
String255 RightJustify(const Text<N>& text, std::int16_t width) {
    return RightJustify(text.View(), width);
}

// A number of a data table: x × 10^shift with 17 significant digits in C's scientific form
// ("1.2345678901234567e+07"; the shift moves the decimal exponent, so the digits stay x's own), exactly zero
// as "0", and empty for a value that is not finite. Free of any locale.
std::string TableNumber(Extended x, int shift = 0);

// A number for reading: x × 10^shift with 6 significant digits, as plain decimals from 10⁻⁴ up to below
// 10⁶ ("0.579430", "5000.00"), else in E notation ("3.54407E+07"); zero as "0"; never grouped.
std::string ReadableNumber(Extended x, int shift = 0);
