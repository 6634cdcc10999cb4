#include "Radiation.h"

#include <cmath>

namespace {

// e^q − 1 for q ≥ 0 as (u − 1) · q / ln u, u being e^q rounded: the rounding errors of u − 1 and ln u
// cancel, leaving a few units of the last place (Kahan's form); q itself where u rounds to 1.
Extended ExpMinusOne(Extended q) {
    const Extended u = extended::Exp(q);
    if (u == 1.0L) return q;
    if (std::isinf(extended::Native(u))) return u;
    return (u - 1.0L) * (q / extended::Log(u));
}

}  // namespace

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
