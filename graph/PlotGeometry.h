#pragma once
// The plot's page, its plot area and the places of its parts, in plot units: the one source of these
// numbers for the frame, the curves, the legend, the readout and the views. Origin at the bottom left,
// x to the right, y upward.

#include <cstdint>

#include "numerics/Extended.h"
#include "shared/Shared.h"

namespace plot {

// The page DrawPlot maps onto the target.
constexpr int PageWidth = 11000;
constexpr int PageHeight = 8500;

// The plot area: the wavelength range from AxisLeft to AxisRight, the radiance from AxisBottom to AxisTop.
constexpr int AxisLeft = 1500;
constexpr int AxisRight = 9500;
constexpr int AxisBottom = 1500;
constexpr int AxisTop = 7000;
constexpr int AxisWidth = AxisRight - AxisLeft;   // 8000
constexpr int AxisHeight = AxisTop - AxisBottom;  // 5500
static_assert(AxisLeft == AxisBottom, "FromAxis serves both axes");

// Strokes: the axes wide, the curves half as wide, plot units.
constexpr int AxisStroke = 40;
constexpr int CurveStroke = 20;

// Ticks reach 120 units out of the plot area: a radiance tick from x 1380 to the axis, a wavelength tick
// from the axis down to y 1380. The unlabelled ticks between decades are half as long.
constexpr int TickLength = 120;
constexpr int RadianceTickLeft = AxisLeft - TickLength;        // 1380
constexpr int WavelengthTickBottom = AxisBottom - TickLength;  // 1380
constexpr int MinorTickLength = TickLength / 2;

// Text: the character box, and where the labels and titles start.
constexpr int CharBox = 194;
constexpr int RadianceDigitX = 1192;  // one digit, baseline 80 below its tick
constexpr int RadianceLabelDrop = 80;
constexpr int RadianceDecadeRight = 1360;  // a decade label ends 20 units left of its tick
constexpr int WavelengthLabelBack = 48;    // a whole-number label starts 48 left of its tick
constexpr int WavelengthLabelY = 1212;
constexpr int RadianceTitleX = 700, RadianceTitleY = 3400;
constexpr int WavelengthTitleX = 4000, WavelengthTitleY = 800;

// The visible-band markers run from just above the axis to y 6760.
constexpr int MarkerBottom = AxisBottom + 1;  // 1501
constexpr int MarkerTop = 6760;

// The legend: the heading's baseline at (6000, 6000), slot i's value's at y 5900 − 180 × (i + 1).
constexpr int LegendX = 6000;
constexpr int LegendHeadingY = 6000;
constexpr int LegendFirstY = 5900;
constexpr int LegendLineStep = 180;
// With Colour Curves, a stroke of the curve's colour after each value: 80 units after it, 400 long, 60
// above the baseline.
constexpr int LegendSwatchGap = 80;
constexpr int LegendSwatchLength = 400;
constexpr int LegendSwatchRise = 60;

// A legend with no free place in the plot area stands above it, where no curve reaches: the heading's
// baseline at y 8100 from the area's left end, then rows of up to five values, 180 apart.
constexpr int LegendAboveHeadingY = 8100;
constexpr int LegendAboveColumns = 5;
constexpr int LegendAboveGap = 120;

// The curves of the plain plot: 201 samples 40 units apart across the plot area.
constexpr int SampleStep = 40;
constexpr int SampleCount = AxisWidth / SampleStep + 1;  // 201

// Text is drawn only where the client area has more pels than this.
constexpr std::int32_t TextPels = 90000;

// A point AxisLeft (or AxisBottom) + offset, wrapping like the 32-bit arithmetic it stands for (an
// out-of-range offset is −2^31).
inline std::int32_t FromAxis(std::int32_t offset) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(AxisLeft) +
                                     static_cast<std::uint32_t>(offset));
}

// The wavelengths are typed in microns; the physics works in metres.
inline const Extended MicronsToMetres = 1e-6L;

// The occupied slots of KelvinTemps: those before the first empty one.
inline int TempCount() {
    int count = 0;
    while (count < TempSlots && KelvinTemps[count] != 0) ++count;
    return count;
}

}  // namespace plot
