#pragma once
// The curves as numbers: a CSV table of what the plot draws, one column per curve, one row per sample
// wavelength.

#include <string>

// The header "wavelength_um,T1_K,T2_K,...": each temperature of the list in kelvin as the program holds it,
// exactly (the single-precision value's own decimal digits, "273.149993896484375"), in the list's order,
// which after the plot's sort is the legend's, hottest first. Then a row for each of the curves' sample
// wavelengths over RangeStart to RangeEnd (evenly in log λ with Logarithmic Wavelength): the wavelength in
// microns, then each curve's spectral radiance there in W/m² per micron (CurveValue), each with 17
// significant digits ("1.2345678901234567e+07"; exactly zero as "0"; a number the program does not hold as a
// finite one, which only the wavelengths of a range wider than single precision holds give, left empty).
// Lines end in "\n".
std::string CurveTable();
