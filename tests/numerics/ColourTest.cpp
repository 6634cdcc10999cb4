// The colour of a blackbody: chromaticity against the CIE's known values, and sRGB against the test's own
// conversion, made from the sRGB primaries and white point and the transfer curve as defined.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "numerics/Colour.h"
#include "numerics/ColourMatching.h"
#include "tests/support/Planck.h"

namespace {

long double N(Extended x) { return extended::Native(x); }

TEST(Colour, ChromaticityOfKnownBlackbodies) {
    const struct {
        float T;
        long double x, y;
        const char* what;
    } cases[] = {
        {6500, 0.3135L, 0.3237L, "the Planckian locus at 6500 K"},
        {3000, 0.4369L, 0.4041L, "the Planckian locus at 3000 K"},
        // Illuminant A is defined at 2848 K with c2 = 1.435e-2, the same spectrum as 2856 K with c2 of today.
        {2856, 0.44757L, 0.40745L, "CIE illuminant A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Chromaticity xy = ChromaticityOf(BlackbodyTristimulus(c.T));
        EXPECT_NEAR(N(xy.x), c.x, 1e-4L);
        EXPECT_NEAR(N(xy.y), c.y, 1e-4L);
    }
}

TEST(Colour, ChromaticityFollowsThePlanckianLocus) {
    // Hotter is bluer: x falls all the way, and the locus ends near (0.240, 0.234) for an endless
    // temperature.
    long double last = 1;
    for (float T : {500.0f, 800.0f, 1000.0f, 2000.0f, 4000.0f, 10000.0f, 1e5f, 1e8f}) {
        SCOPED_TRACE(T);
        const long double x = N(ChromaticityOf(BlackbodyTristimulus(T)).x);
        EXPECT_LT(x, last);
        last = x;
    }
    const Chromaticity end = ChromaticityOf(BlackbodyTristimulus(4.6e8f));
    EXPECT_NEAR(N(end.x), 0.2399L, 5e-4L);
    EXPECT_NEAR(N(end.y), 0.2342L, 5e-4L);
}

// The sRGB matrix from its primaries and D65 white, inverted: the test's own, not the program's digits.
struct Matrix {
    long double m[3][3];
};

Matrix Inverse(const Matrix& a) {
    const auto& m = a.m;
    const long double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                            m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                            m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r.m[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
        }
    return r;
}

Matrix RgbToXyz() {
    const long double primaries[3][2] = {{0.64L, 0.33L}, {0.30L, 0.60L}, {0.15L, 0.06L}};
    const long double white[3] = {0.3127L / 0.3290L, 1, (1 - 0.3127L - 0.3290L) / 0.3290L};
    Matrix p{};
    for (int c = 0; c < 3; ++c) {
        p.m[0][c] = primaries[c][0] / primaries[c][1];
        p.m[1][c] = 1;
        p.m[2][c] = (1 - primaries[c][0] - primaries[c][1]) / primaries[c][1];
    }
    const Matrix inverse = Inverse(p);
    long double s[3];
    for (int c = 0; c < 3; ++c)
        s[c] = inverse.m[c][0] * white[0] + inverse.m[c][1] * white[1] + inverse.m[c][2] * white[2];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.m[r][c] *= s[c];
    return p;
}

int Code(long double linear) {
    const long double v =
        linear <= 0.0031308L ? 12.92L * linear : 1.055L * std::pow(linear, 1 / 2.4L) - 0.055L;
    return static_cast<int>(std::lround(255 * v));
}

// The test's sRGB of tristimulus values: scaled so the largest linear value is 1, negatives 0, then encoded.
void ExpectSrgb(const Tristimulus& xyz, const long double (&X)[3]) {
    const Matrix toRgb = Inverse(RgbToXyz());
    long double linear[3];
    for (int c = 0; c < 3; ++c)
        linear[c] = toRgb.m[c][0] * X[0] + toRgb.m[c][1] * X[1] + toRgb.m[c][2] * X[2];
    const long double largest = *std::max_element(linear, linear + 3);
    const SrgbColour got = SrgbOf(xyz);
    const int channels[3] = {got.Red, got.Green, got.Blue};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(channels[c], Code(std::max(0.0L, linear[c] / largest)), 1);
    }
}

TEST(Colour, SrgbOfColoursMadeFromTheirLinearValues) {
    const Matrix toXyz = RgbToXyz();
    const long double cases[][3] = {
        {1, 1, 1},           // the white point
        {1, 0, 0},           // a primary
        {0, 0.5L, 1},        // linear halves are not code halves
        {1, 0.2L, 0.002L},   // the straight part of the curve
        {0.3L, 0.9L, 0.6L},  // scaled up so that its largest is 1
        {1, 0.6L, 0.01L},
    };
    for (const auto& rgb : cases) {
        SCOPED_TRACE(testing::Message() << rgb[0] << " " << rgb[1] << " " << rgb[2]);
        long double X[3];
        for (int r = 0; r < 3; ++r)
            X[r] = toXyz.m[r][0] * rgb[0] + toXyz.m[r][1] * rgb[1] + toXyz.m[r][2] * rgb[2];
        ExpectSrgb({X[0], X[1], X[2]}, X);
    }
    // Outside the gamut (a spectral green): the negative linear values become 0.
    const long double green[3] = {0.0082L, 0.6310L, 0.0012L};
    ExpectSrgb({green[0], green[1], green[2]}, green);
}

TEST(Colour, SrgbOfBlackbodies) {
    for (float T : {500.0f, 1000.0f, 1850.0f, 3000.0f, 5778.0f, 6500.0f, 10000.0f, 40000.0f}) {
        SCOPED_TRACE(T);
        // The test's own sum of the curve over the same table.
        long double X[3] = {0, 0, 0};
        for (int i = 0; i < ColourMatchingCount; ++i) {
            const long double m =
                support::ReferenceRadiance((ColourMatchingFirst + ColourMatchingStep * i) / 1000.0L, T);
            for (int r = 0; r < 3; ++r) X[r] += m * ColourMatching[r][i];
        }
        ExpectSrgb(BlackbodyTristimulus(T), X);
    }
    // Glowing red: all red, little green, no blue; daylight: near white.
    const SrgbColour red = SrgbOf(BlackbodyTristimulus(1000));
    EXPECT_EQ(red.Red, 255);
    EXPECT_LT(red.Green, 80);
    EXPECT_EQ(red.Blue, 0);
    const SrgbColour day = SrgbOf(BlackbodyTristimulus(6500));
    EXPECT_GE(std::min({day.Red, day.Green, day.Blue}), 240);
}

}  // namespace
