#include "Radiation.h"

#include <cmath>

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
