#include "NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DecimalDigits.h"

namespace {

constexpr std::size_t MaxNumberLength = 20;
constexpr int MaxExponent = 4998;
// Decimals and digits of a fixed text are at most 18 each, so its longest form (sign, 36 integer digits,
// full stop, 18 decimals) fits in 56 characters; a scientific text in 26.
constexpr std::size_t FormLength = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNumberChar(char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'; }

// The number at the head of line; taken is how many characters the call removes from the line.
double TakeNumber(std::string_view line, bool& ok, std::size_t& taken) {
    ok = false;
    taken = 0;
    std::size_t i = 0;
    while (i < line.size() && !IsNumberChar(line[i])) ++i;
    if (i == line.size()) return 0.0;

    char token[MaxNumberLength];
    std::size_t length = 0;
    while (i < line.size() && length < MaxNumberLength && IsNumberChar(line[i])) {
        token[length++] = line[i] == 'e' ? 'E' : line[i];
        ++i;
    }
    taken = i;

    int errorPosition = 0;
    const Extended value = ParseReal(std::string_view(token, length), errorPosition);
    if (errorPosition != 0) return 0.0;
    ok = true;
    return static_cast<double>(value);
}

// s with blanks on the left up to width; never cut here (only the 255 of the result cuts).
String255 PadLeft(std::string_view s, int width) {
    char out[String255::MaxLength()];
    const std::size_t room = String255::MaxLength();
    std::size_t pad = 0;
    if (width > 0 && static_cast<std::size_t>(width) > s.size())
        pad = std::min(static_cast<std::size_t>(width) - s.size(), room);
    std::fill_n(out, pad, ' ');
    const std::size_t n = std::min(s.size(), room - pad);
    std::copy_n(s.data(), n, out + pad);
    return String255(std::string_view(out, pad + n));
}

std::string_view SpecialWord(const DecimalDigits& g) {
    if (g.Kind == DecimalDigits::Class::NotANumber) return "NAN";
    return g.Negative ? "-INF" : "INF";
}

String255 ScientificForm(DecimalDigits g, int digits, int width) {
    RoundDigits(g, digits);
    char out[FormLength];
    std::size_t n = 0;
    out[n++] = g.Negative ? '-' : ' ';
    out[n++] = g.At(0);
    out[n++] = '.';
    for (int i = 1; i < digits; ++i) out[n++] = g.At(i);
    out[n++] = 'E';
    out[n++] = g.Exponent < 0 ? '-' : '+';
    const int e = g.Exponent < 0 ? -g.Exponent : g.Exponent;  // at most 4951
    out[n++] = static_cast<char>('0' + e / 1000 % 10);
    out[n++] = static_cast<char>('0' + e / 100 % 10);
    out[n++] = static_cast<char>('0' + e / 10 % 10);
    out[n++] = static_cast<char>('0' + e % 10);
    return PadLeft(std::string_view(out, n), width);
}

}  // namespace

Extended ParseReal(std::string_view text, int& errorPosition) {
    const std::size_t n = text.size();
    errorPosition = 0;
    auto fail = [&errorPosition](std::size_t index) {
        errorPosition = static_cast<int>(index + 1);
        return 0.0L;
    };

    std::size_t i = 0;
    const bool negative = n > 0 && text[0] == '-';
    if (n > 0 && (text[0] == '-' || text[0] == '+')) ++i;

    // The mantissa's significant digits, without the full stop, for a correctly rounded conversion.
    std::string digits;
    digits.reserve(n + 8);
    long fractionDigits = 0;
    const std::size_t mantissaStart = i;
    for (; i < n && IsDigit(text[i]); ++i) {
        if (!digits.empty() || text[i] != '0') digits += text[i];
    }
    if (i < n && text[i] == '.') {
        for (++i; i < n && IsDigit(text[i]); ++i) {
            if (!digits.empty() || text[i] != '0') digits += text[i];
            ++fractionDigits;
        }
    }
    if (i == mantissaStart) return fail(i);

    int exponent = 0;
    if (i < n && text[i] == 'E') {
        ++i;
        const bool negativeExponent = i < n && text[i] == '-';
        if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
        if (i == n || !IsDigit(text[i])) return fail(i);
        for (; i < n && IsDigit(text[i]); ++i) {
            exponent = exponent * 10 + (text[i] - '0');
            if (exponent > MaxExponent) return fail(i);
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (i < n) return fail(i);

    // A zero mantissa is 0 whatever the exponent: scaled literally, 0 × 10^4998 would be 0 × infinity.
    if (digits.empty()) return negative ? -0.0L : 0.0L;

    // Written without a full stop, the conversion does not depend on the locale's decimal point.
    digits += 'E';
    digits += std::to_string(exponent - fractionDigits);
    Extended value = extended::FromDecimal(digits.c_str());
    if (std::isinf(extended::Native(value))) return fail(n);
    if (value < std::numeric_limits<Extended>::min()) value = 0.0L;
    return negative ? -value : value;
}

template <std::size_t N>
double NextNumber(Text<N>& line, bool& ok) {
    std::size_t taken = 0;
    const double value = TakeNumber(line.View(), ok, taken);
    line.Delete(0, taken);
    return value;
}
template double NextNumber(Text<80>& line, bool& ok);
template double NextNumber(Text<255>& line, bool& ok);

String255 FixedText(Extended x, int width, int decimals) {
    DecimalDigits g = RealDigits(x);
    if (g.Kind != DecimalDigits::Class::Finite) return PadLeft(SpecialWord(g), width);
    if (g.Count > 0 && g.Exponent >= 36) return ScientificForm(g, SignificantDigits, width);

    const int shown = std::clamp(decimals, 0, SignificantDigits);
    RoundDigits(g, shown + g.Exponent + 1);

    char out[FormLength];
    std::size_t n = 0;
    if (g.Negative) out[n++] = '-';
    if (g.Exponent < 0) {
        out[n++] = '0';
    } else {
        for (int i = 0; i <= g.Exponent; ++i) out[n++] = g.At(i);
    }
    if (shown > 0) {
        out[n++] = '.';
        // Decimal j stands at digit position Exponent + j: leading zeros below a tenth.
        for (int j = 1; j <= shown; ++j) out[n++] = g.At(g.Exponent + j);
    }
    return PadLeft(std::string_view(out, n), width);
}

String255 SciText(Extended x, int width) {
    const DecimalDigits g = RealDigits(x);
    if (g.Kind != DecimalDigits::Class::Finite) return PadLeft(SpecialWord(g), width);
    return ScientificForm(g, std::clamp(width - 8, 2, SignificantDigits), width);
}

String255 TrimmedSciText(float x, std::int16_t width) {
    String255 s = SciText(x, width);
    const std::size_t e = s.View().find('E');
    if (e != std::string_view::npos) {
        // The last exponent digit stays, so a zero exponent reads E+0 and the deletion stops inside the text.
        while (e + 3 < s.Length() && s[e + 2] == '0') s.Delete(e + 2, 1);
    }
    return RightJustify(s.View(), width);
}

String255 IntText(std::int32_t i, int width) {
    char out[12];
    std::size_t n = sizeof out;
    // Widened, so that the magnitude of -2147483648 exists.
    std::int64_t magnitude = i < 0 ? -static_cast<std::int64_t>(i) : i;
    do {
        out[--n] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (i < 0) out[--n] = '-';
    return PadLeft(std::string_view(out + n, sizeof out - n), width);
}

String255 RightJustify(std::string_view text, std::int16_t width) {
    if (width <= 0) return String255();
    if (text.size() >= static_cast<std::size_t>(width)) return String255(text.substr(0, width));
    return PadLeft(text, width);
}

namespace {

// The digits of x × 10^shift kept to `keep`, or nothing for a value that is not finite.
bool ShiftedDigits(Extended x, int shift, int keep, DecimalDigits& digits) {
    digits = RealDigits(x);
    if (digits.Kind != DecimalDigits::Class::Finite) return false;
    RoundDigits(digits, keep);
    digits.Exponent += shift;
    return true;
}

// d.ddd…, `shown` digits, then the exponent in `form`, after the sign.
std::string Scientific(const DecimalDigits& digits, int shown, const char* form) {
    std::string text = digits.Negative ? "-" : "";
    text += digits.At(0);
    text += '.';
    for (int i = 1; i < shown; ++i) text += digits.At(i);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, form, digits.Exponent);
    return text + exponent;
}

}  // namespace

std::string TableNumber(Extended x, int shift) {
    constexpr int TableDigits = 17;
    DecimalDigits digits;
    if (!ShiftedDigits(x, shift, TableDigits, digits)) return {};
    if (digits.Count == 0) return "0";
    return Scientific(digits, TableDigits, "e%+03d");
}

std::string ReadableNumber(Extended x, int shift) {
    constexpr int Shown = 6;
    DecimalDigits digits;
    if (!ShiftedDigits(x, shift, Shown, digits)) return {};
    if (digits.Count == 0) return "0";
    const int e = digits.Exponent;
    if (e < -4 || e >= Shown) return Scientific(digits, Shown, "E%+03d");
    std::string text = digits.Negative ? "-" : "";
    if (e < 0) text += "0." + std::string(static_cast<std::size_t>(-e - 1), '0');
    for (int i = 0; i < Shown; ++i) {
        text += digits.At(i);
        if (i == e && i + 1 < Shown) text += '.';
    }
    return text;
}
