#pragma once
// Planck's law and Wien's displacement law, in SI units: metres, kelvin, W/m² per metre of wavelength.

#include "Extended.h"

// c1 = 2πhc², with the 2π and no division by π: the exitance into the whole hemisphere, which the program
// calls radiance throughout.
inline constexpr double FirstRadiationConstant = 3.741774873362e-16;  // W·m²
// c2 = hc/k.
inline constexpr double SecondRadiationConstant = 0.0143876866033339;  // m·K
// Wien's b as this program has always used it (not 2.8978e-3): reported peaks lie about 0.02 % below the
// maximum of the curve drawn with c2.
inline const Extended WienConstant = 0.00289715L;  // m·K

// Wavelength of peak emission in metres for T > 0 kelvin: b / T, divided in extended precision.
double PeakWavelength(double T);

// Spectral radiance at wavelength lambda > 0 (metres) and temperature T > 0 (kelvin). Where e^q overflows
// (short wavelengths at low temperatures) the result is 0, without an error.
double SpectralRadiance(double lambda, float T);

// The same law for a table of values, in extended precision throughout and with the same digits on every
// processor: e^q − 1 is formed without the cancellation of subtracting 1 from e^q, so that long wavelengths
// at high temperatures keep their digits (SpectralRadiance loses them where q is small, and gives infinity
// where e^q rounds to 1), and λ⁵ is kept in extended precision. 0 where e^q overflows; infinite or NaN only
// for an infinite lambda.
Extended TableRadiance(Extended lambda, float T);

// e^q − 1 for q ≥ 0 in extended precision, within a few units of its last place, from + − × ÷ alone, so that
// it has the same digits on every processor; infinity where e^q is beyond the extended range.
Extended ExpMinusOne(Extended q);
