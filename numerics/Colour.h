#pragma once
// The colour a blackbody glows: its CIE 1931 chromaticity (2° observer) and its sRGB colour.

#include <cstdint>

#include "Extended.h"

// Below this temperature (kelvin) a blackbody's glow is too faint and too deep a red to give a colour.
inline constexpr float LowestColouredTemperature = 500;

// CIE 1931 tristimulus values X, Y, Z of a spectrum on any common scale.
struct Tristimulus {
    Extended X, Y, Z;
};

// The blackbody of T kelvin weighed by the tabulated colour matching functions (the exact radiance at each
// tabulated wavelength).
Tristimulus BlackbodyTristimulus(float T);

struct Chromaticity {
    Extended x, y;
};
Chromaticity ChromaticityOf(const Tristimulus& t);

struct SrgbColour {
    std::uint8_t Red, Green, Blue;
};
// sRGB (D65; the IEC 61966-2-1 matrix) of a colour: the linear values scaled so the largest is 1, negative
// ones set to 0, then the sRGB transfer curve, each channel rounded to 8 bits.
SrgbColour SrgbOf(const Tristimulus& t);
