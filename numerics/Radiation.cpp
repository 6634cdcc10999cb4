#include "Radiation.h"

#include <cmath>

double PeakWavelength(double T) { return static_cast<double>(WienConstant / static_cast<long double>(T)); }

double SpectralRadiance(double lambda, float T) {
    const long double l = lambda;
    const long double l2 = l * l;
    const long double l4 = l2 * l2;
    // λ⁵ is kept in double precision; its rounding shows in the last digits of the curve.
    const double l5 = static_cast<double>(l4 * l);
    const long double q =
        static_cast<long double>(SecondRadiationConstant) / (l * static_cast<long double>(T));
    // No special form for small q and no guard for large q: e^q may become infinity, and then the result 0.
    const long double e = std::exp(q) - 1.0L;
    const long double d = e * static_cast<long double>(l5);
    return static_cast<double>(static_cast<long double>(FirstRadiationConstant) / d);
}
