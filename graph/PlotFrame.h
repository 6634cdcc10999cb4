#pragma once
// The plot frame: axes, ticks, tick labels, titles and the visible-band markers, in the plot units and
// on the plot area of PlotGeometry.h.

#include <cstdint>
#include <vector>

#include "graph/PlotAxes.h"
#include "numerics/Extended.h"
#include "pm/pm.h"

// The visible band the plot marks, microns.
inline const Extended VioletEdge = 0.38L;
inline const Extended RedEdge = 0.7L;

// Values of one drawing pass, shared by the frame, the legend and the curves under DrawPlot.
extern HPS PlotPS;     // the presentation space of the current DrawPlot call
extern bool TextFits;  // ClientWidth × ClientHeight > plot::TextPels: labels, titles and legend are drawn
extern float Span;     // RangeEnd − RangeStart, in single precision
extern float PlotTop;  // the radiance at the axis' top: RadianceTop, or fitted to the range
extern WavelengthAxis PlotAxis;  // the wavelength axis, linear or in decades
// The decades the radiance axis spans below RadianceTop, when Logarithmic Radiance is chosen and the top
// is a finite positive value; 0 for the linear axis.
extern std::int16_t RadianceDecades;

// The height of a radiance r (W/m² per metre) above the bottom of the logarithmic axis, plot units from
// 0 to plot::AxisHeight; a radiance below the axis' bottom (zero included) lies on it.
std::int32_t LogRadianceHeight(Extended r);

// The height of a radiance r (W/m² per metre) above the axis' bottom in plot units, unrounded: r over PlotTop
// on the linear axis, LogRadianceHeight's before its truncation on the logarithmic one.
Extended RadianceHeight(Extended r);

// The visible band's lines of this pass, each as its two ends.
std::vector<std::vector<POINTL>> BandLinePoints(const double& Start, const double& End);

// The width of a text in the current font of PlotPS, plot units.
LONG TextWidth(PCSZ text, LONG length);

// End − Start as the plot holds it: the difference in extended precision, kept in single precision.
float SpanOf(const double& Start, const double& End);

// A thin line in the current colour from (x1, y1) to (x2, y2), plot units, into PlotPS.
void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// Draws the frame for Start to End (microns) into hps and sets Span and TextFits for the rest of the pass.
void DrawFrame(HPS hps, const double& Start, const double& End);
