#pragma once
// The CIE 1931 2° colour matching functions as tabulated: rows x̄, ȳ, z̄, columns the wavelengths from
// ColourMatchingFirst nm every ColourMatchingStep nm.

inline constexpr int ColourMatchingFirst = 360;
inline constexpr int ColourMatchingStep = 5;
inline constexpr int ColourMatchingCount = 95;

extern const double ColourMatching[3][ColourMatchingCount];
