#pragma once
// Planck's law as the tests work it out for themselves: long double throughout, with the program's two
// radiation constants, per micron of wavelength.

#include <cmath>
#include <string>

#include "numerics/Radiation.h"

namespace support {

// W/m² per micron at a wavelength in microns; 0 at a wavelength of 0.
inline long double ReferenceRadiance(long double microns, long double T) {
    if (microns <= 0) return 0;
    const long double metres = microns * 1e-6L;
    const long double q = static_cast<long double>(SecondRadiationConstant) / (metres * T);
    return static_cast<long double>(FirstRadiationConstant) / (std::pow(metres, 5.0L) * std::expm1(q)) *
           1e-6L;
}

// Digits of a number's text from its first nonzero one to its exponent (or its end).
inline int SignificantDigits(const std::string& number) {
    int digits = 0;
    bool leading = true;
    for (char c : number.substr(0, number.find('E'))) {
        if (c < '0' || c > '9') continue;
        if (c != '0') leading = false;
        if (!leading) ++digits;
    }
    return digits;
}

}  // namespace support
