#pragma once
// The plot frame: axes, ticks, tick labels, titles and the visible-band markers, in plot units
// on a page of 11000 × 8500 with the plot area x 1500 to 9500, y 1500 to 7000.

#include <cstdint>

#include "numerics/Extended.h"
#include "pm/pm.h"

// The visible band the plot marks, microns.
inline const Extended VioletEdge = 0.38L;
inline const Extended RedEdge = 0.7L;

// Values of one drawing pass, shared by the frame, the legend and the curves under DrawPlot.
extern HPS PlotPS;     // the presentation space of the current DrawPlot call
extern bool TextFits;  // ClientWidth × ClientHeight > 90000: labels, titles and legend are drawn
extern float Span;     // RangeEnd − RangeStart, in single precision
// The decades the radiance axis spans below RadianceTop, when Logarithmic Radiance is chosen and the top
// is a finite positive value; 0 for the linear axis.
extern std::int16_t RadianceDecades;

// The height of a radiance r (W/m² per metre) above the bottom of the logarithmic axis, plot units from
// 0 to 5500; a radiance below the axis' bottom (zero included) lies on it.
std::int32_t LogRadianceHeight(double r);

// The width of a text in the current font of PlotPS, plot units.
LONG TextWidth(PCSZ text, LONG length);

// End − Start as the plot holds it: the difference in extended precision, kept in single precision.
float SpanOf(const double& Start, const double& End);

// A thin line in the current colour from (x1, y1) to (x2, y2), plot units, into PlotPS.
void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// Draws the frame for Start to End (microns) into hps and sets Span and TextFits for the rest of the pass.
void DrawFrame(HPS hps, const double& Start, const double& End);
