#include "Radiation.h"

#include <cmath>
#include <limits>

namespace {

// e^r − 1 for |r| ≤ ln 2 / 2 by its series, r (1 + r/2 (1 + r/3 (… (1 + r/18)))): the terms left out lie
// below 2^-70 of the sum, and nothing cancels.
Extended SmallExpMinusOne(Extended r) {
    Extended t = 1;
    for (int n = 18; n >= 2; --n) t = 1.0L + r / n * t;
    return r * t;
}

}  // namespace

// e^q − 1 for q ≥ 0, within a few units of the 64-bit significand's last place, from + − × ÷ alone:
// they round alike on every processor, where the x87's own e^x, which the plot uses, is followed only as
// far as the plot's digits go. q = k ln 2 + r with ln 2 in two parts, the first so short that k times it
// is exact (Cody and Waite); then 2^k e^r − 1, which cancels at most a factor 3.4.
Extended ExpMinusOne(Extended q) {
    const Extended HalfLn2 = 0x1.62e42fefa39efp-2, InverseLn2 = 0x1.71547652b82fep0;
    const Extended Ln2High = 0x1.62e42fefa39ep-1, Ln2Low = 0x1.e6af278ece601p-50;
    // A NaN takes the series too, which keeps it NaN: it must never reach the conversion to int below.
    if (!(q > HalfLn2)) return SmallExpMinusOne(q);
    if (q > 11500) return std::numeric_limits<Extended>::infinity();  // beyond the extended range
    const int k = static_cast<int>(q * InverseLn2 + 0.5L);
    const Extended r = (q - k * Ln2High) - k * Ln2Low;
    return Extended(std::ldexp(1.0L, k)) * (1.0L + SmallExpMinusOne(r)) - 1.0L;
}

double PeakWavelength(double T) { return static_cast<double>(WienConstant / static_cast<Extended>(T)); }

double SpectralRadiance(double lambda, float T) {
    const Extended l = lambda;
    const Extended l2 = l * l;
    const Extended l4 = l2 * l2;
    // λ⁵ is kept in double precision; its rounding shows in the last digits of the curve.
    const double l5 = static_cast<double>(l4 * l);
    const Extended q = static_cast<Extended>(SecondRadiationConstant) / (l * static_cast<Extended>(T));
    // No special form for small q and no guard for large q: e^q may become infinity, and then the result 0.
    const Extended e = extended::Exp(q) - 1.0L;
    const Extended d = e * static_cast<Extended>(l5);
    return static_cast<double>(static_cast<Extended>(FirstRadiationConstant) / d);
}

Extended TableRadiance(Extended l, float T) {
    const Extended l2 = l * l;
    const Extended l5 = l2 * l2 * l;
    const Extended q = static_cast<Extended>(SecondRadiationConstant) / (l * static_cast<Extended>(T));
    const Extended e = ExpMinusOne(q);
    // e^q beyond the extended range: the radiance lies further below it than any finite λ⁵ can lift it.
    if (std::isinf(extended::Native(e))) return 0;
    return static_cast<Extended>(FirstRadiationConstant) / (e * l5);
}
