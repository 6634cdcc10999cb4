#pragma once
// A blackbody's radiation in all: the total exitance (Stefan–Boltzmann), the peak, and the share of the
// total that a band of wavelengths holds, in closed form from the program's own radiation constants, so
// that they are the integrals of the curves the program draws.

#include "Extended.h"

// π as the x87 loads it (fldpi): the 64-bit significand nearest π.
inline const Extended Pi = 0xc.90fdaa22168c235p-2L;

// σ′ = c1 π⁴ / (15 c2⁴), W/m² per K⁴: about 5.670509e-8.
Extended StefanBoltzmannConstant();

// σ′ T⁴, W/m², for T in kelvin.
Extended TotalExitance(float T);

// b / T in metres, divided in extended precision and kept there.
Extended PeakWavelengthExact(float T);

// The share of the total exitance of T (kelvin) that the wavelengths from `from` to `to` (metres,
// 0 ≤ from ≤ to; to may be infinite) hold, 0 to 1, from the series of the Planck integral.
Extended BandFraction(Extended from, Extended to, float T);
