#pragma once
// The pointer readout: what the plot shown now says at a pel of the client area.

#include <cstdint>
#include <string>

// The readout for client pel x, y (from the bottom left, as the pointer's moves give it): the wavelength
// under the pel, then each curve's spectral radiance there in W/m² per micron, hottest first, a line each,
// in code page 437 with '\n' between lines. False where the pel lies outside the plot area.
bool PlotReadout(std::int16_t x, std::int16_t y, std::string& text);
