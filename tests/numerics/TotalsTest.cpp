// The totals of a blackbody in closed form against the curve itself: the Planck integral summed by
// adaptive quadrature in the test's own arithmetic, band by band.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Significant.h"
#include "numerics/Radiation.h"
#include "numerics/Totals.h"
#include "tests/support/Planck.h"

namespace {

using support::ReferenceRadiance;

// Gauss–Legendre nodes and weights on [-1, 1], found by Newton's method on the Legendre polynomial.
constexpr int Nodes = 16;
struct GaussLegendre {
    long double x[Nodes], w[Nodes];
    GaussLegendre() {
        for (int i = 0; i < Nodes; ++i) {
            long double z = std::cos(3.14159265358979323846L * (i + 0.75L) / (Nodes + 0.5L)), dp = 0;
            for (int step = 0; step < 100; ++step) {
                long double p0 = 1, p1 = z;
                for (int k = 2; k <= Nodes; ++k) {
                    const long double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = Nodes * (z * p1 - p0) / (z * z - 1);
                const long double next = z - p1 / dp;
                if (next == z) break;
                z = next;
            }
            x[i] = z;
            w[i] = 2 / ((1 - z * z) * dp * dp);
        }
    }
};

// ∫ M(λ) dλ over [a, b] microns as ∫ M(e^u) e^u du, smooth in u: Gauss–Legendre on many short panels.
long double Integral(long double T, long double a, long double b) {
    static const GaussLegendre rule;
    constexpr int Panels = 200;
    const long double u0 = std::log(a), u1 = std::log(b), h = (u1 - u0) / Panels;
    long double sum = 0;
    for (int i = 0; i < Panels; ++i) {
        const long double middle = u0 + (i + 0.5L) * h;
        for (int k = 0; k < Nodes; ++k) {
            const long double u = middle + h / 2 * rule.x[k];
            sum += h / 2 * rule.w[k] * ReferenceRadiance(std::exp(u), T) * std::exp(u);
        }
    }
    return sum;
}

// Wavelengths (microns) beyond which a blackbody of T holds less than 1e-25 of its total.
long double ShortestShown(long double T) { return 1e6L * SecondRadiationConstant / (T * 100); }
long double LongestShown(long double T) { return 1e6L * SecondRadiationConstant / (T * 1e-9L); }

// The share of the total between a and b microns (b may be infinite), by quadrature.
long double QuadratureFraction(float T, long double a, long double b) {
    const long double t = T;
    const long double from = std::max(a, ShortestShown(t)), to = std::min(b, LongestShown(t));
    if (from >= to) return 0;
    // A band holding little is summed on its own, to its own digits.
    return Integral(t, from, to) / Integral(t, ShortestShown(t), LongestShown(t));
}

Extended Microns(long double um) { return Extended(um) / 1000000; }

TEST(Totals, BandFractionsAgreeWithTheIntegralOfTheCurve) {
    const long double Infinite = std::numeric_limits<long double>::infinity();
    const struct {
        float T;
        long double from, to;  // microns
    } cases[] = {
        {5778, 0.38L, 0.70L},   // the Sun in the visible band: about 39 %
        {3000, 0.38L, 0.70L},   // a lamp: about 8 %
        {500, 0.38L, 0.70L},    // a faint share, to its own digits
        {300, 0, 66.5087L},     // the default range of 300 K
        {5000, 0, 3.9905L},     // and of 5000 K
        {300, 8, 14},           // the atmosphere's window
        {5778, 0.70L, 0.71L},   // a narrow band
        {1e6f, 1000, 1e6L},     // far beyond the peak: both edges on the power series' side
        {10000, 1, 2},          // across the switch between the two series (about 1.44 µm here)
        {1000, 0.001L, 1e5L},   // nearly all
        {50000, 1e-4L, 0.01L},  // the far ultraviolet
        {2.7f, 100, 10000},     // the cosmic background
        {1e-6f, 1e9L, 1e12L},   // the coldest temperature the program takes
        {4.6e8f, 0, Infinite},  // all of the hottest it plots
        {6000, 2, Infinite},    // everything beyond a wavelength
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.T << " K, " << c.from << " to " << c.to << " um");
        const long double closed = extended::Native(BandFraction(Microns(c.from), Microns(c.to), c.T));
        const long double expected = QuadratureFraction(c.T, c.from, c.to);
        EXPECT_NEAR(closed, expected, std::max(1e-15L, 1e-12L * expected));
    }
}

TEST(Totals, BandsOnEitherSideOfTheSeriesSwitchAddUpToTheWhole) {
    // x = c2 / (λT) = 1 at λT = c2: the band edges a little on either side, for temperatures of every size.
    for (float T : {1e-6f, 2.7f, 300.0f, 5778.0f, 1e7f}) {
        const Extended switchAt = Extended(SecondRadiationConstant) / Extended(T);
        for (long double step : {1e-12L, 1e-6L, 0.25L}) {
            SCOPED_TRACE(testing::Message() << T << " K, " << step);
            const Extended a = switchAt * (1 - step), b = switchAt * (1 + step);
            const Extended sum = BandFraction(0, a, T) + BandFraction(a, b, T) +
                                 BandFraction(b, std::numeric_limits<Extended>::infinity(), T);
            EXPECT_NEAR(extended::Native(sum), 1.0L, 1e-18L);
            EXPECT_GT(extended::Native(BandFraction(a, b, T)), 0.0L);
        }
    }
}

TEST(Totals, EmptyAndWholeBands) {
    const Extended Infinite = std::numeric_limits<Extended>::infinity();
    for (float T : {1e-6f, 300.0f, 4.6e8f}) {
        SCOPED_TRACE(T);
        EXPECT_NEAR(extended::Native(BandFraction(0, Infinite, T)), 1.0L, 1e-18L);
        EXPECT_EQ(extended::Native(BandFraction(0, 0, T)), 0.0L);
        EXPECT_EQ(extended::Native(BandFraction(Microns(5), Microns(5), T)), 0.0L);
    }
    // Where e^x is beyond the extended range nothing at all is left below the wavelength.
    EXPECT_EQ(extended::Native(BandFraction(0, Microns(1e-3L), 300.0f)), 0.0L);
}

TEST(Totals, TheTotalIsTheIntegralOfTheCurveTheProgramDraws) {
    EXPECT_EQ(Significant(StefanBoltzmannConstant(), 7), "5.670509e-08");
    for (float T : {1e-6f, 2.7f, 300.0f, 5778.0f, 4.6e8f}) {
        SCOPED_TRACE(T);
        const long double t = T;
        const long double exitance = extended::Native(TotalExitance(T));
        const long double integral = Integral(t, ShortestShown(t), LongestShown(t));
        EXPECT_NEAR(exitance / integral, 1.0L, 1e-13L);
        // σ′T⁴: four factors of the temperature.
        EXPECT_NEAR(exitance / (extended::Native(StefanBoltzmannConstant()) * t * t * t * t), 1.0L, 1e-17L);
    }
}

TEST(Totals, ThePeakIsWiensWithTheReportsConstant) {
    for (float T : {1e-6f, 10.0f, 300.0f, 5000.0f, 4.6e8f}) {
        SCOPED_TRACE(T);
        const Extended peak = PeakWavelengthExact(T);
        // The report's peak is the same quotient, rounded to double.
        EXPECT_EQ(static_cast<double>(peak), PeakWavelength(T));
        EXPECT_NEAR(extended::Native(peak) * T / extended::Native(WienConstant), 1.0L, 1e-18L);
    }
}

}  // namespace
