#include "Colour.h"

#include "ColourMatching.h"
#include "Radiation.h"

namespace {

// Decimal constants as quotients of whole numbers, each rounded once, alike on every processor.
Extended Ratio(long numerator, long denominator) { return Extended(numerator) / Extended(denominator); }

// XYZ to linear sRGB, IEC 61966-2-1, in units of 10⁻⁴.
const long ToLinearRgb[3][3] = {
    {32406, -15372, -4986},
    {-9689, 18758, 415},
    {557, -2040, 10570},
};

// The transfer curve: 12.92 v up to 0.0031308, else 1.055 v^(1/2.4) − 0.055; v^(1/2.4) as e^(5/12 ln v),
// by the program's own exponential and logarithm.
Extended Encoded(Extended v) {
    if (v <= Ratio(31308, 10000000)) return Ratio(1292, 100) * v;
    return Ratio(1055, 1000) * extended::Exp(extended::Log(v) * 5 / 12) - Ratio(55, 1000);
}

std::uint8_t EightBits(Extended v) {
    const Extended scaled = v * 255 + Ratio(1, 2);
    const int code = static_cast<int>(scaled);
    return static_cast<std::uint8_t>(code < 0 ? 0 : code > 255 ? 255 : code);
}

}  // namespace

Tristimulus BlackbodyTristimulus(float T) {
    Tristimulus sum{0, 0, 0};
    for (int i = 0; i < ColourMatchingCount; ++i) {
        const Extended lambda = Extended(ColourMatchingFirst + ColourMatchingStep * i) / 1000000000;
        const Extended m = TableRadiance(lambda, T);
        sum.X = sum.X + m * ColourMatching[0][i];
        sum.Y = sum.Y + m * ColourMatching[1][i];
        sum.Z = sum.Z + m * ColourMatching[2][i];
    }
    return sum;
}

Chromaticity ChromaticityOf(const Tristimulus& t) {
    const Extended total = t.X + t.Y + t.Z;
    return {t.X / total, t.Y / total};
}

SrgbColour SrgbOf(const Tristimulus& t) {
    Extended linear[3];
    for (int c = 0; c < 3; ++c)
        linear[c] = (Ratio(ToLinearRgb[c][0], 10000) * t.X + Ratio(ToLinearRgb[c][1], 10000) * t.Y) +
                    Ratio(ToLinearRgb[c][2], 10000) * t.Z;
    Extended largest = linear[0];
    for (const Extended& v : linear)
        if (v > largest) largest = v;
    std::uint8_t code[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        const Extended v = largest > 0 ? linear[c] / largest : Extended(0);
        code[c] = EightBits(v > 0 ? Encoded(v) : Extended(0));
    }
    return {code[0], code[1], code[2]};
}
