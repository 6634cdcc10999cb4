#pragma once
// The curves and the legend: one black curve per temperature over the range, and the list of
// temperatures in the upper right of the plot area.

#include "graph/PlotAxes.h"
#include "graph/PlotGeometry.h"
#include "numerics/Extended.h"
#include "pm/pm.h"

constexpr int CurvePointCount = plot::SampleCount;

// True once the frame and legend of the current pass are drawn; DrawPlot clears it.
extern bool FrameDrawn;
// The points of the last curve drawn, plot units.
extern POINTL CurvePoints[CurvePointCount];

// The wavelengths (microns) a curve over a range from Start, span wide, is worked out at: Start, then each a
// 200th of the span further, the step rounded once to double and each sum too.
void CurveWavelengths(const double& Start, float span, double (&lambda)[CurvePointCount]);
// The 201 sample wavelengths of the plot over axis: CurveWavelengths's on the linear axis, evenly in log λ
// across the logarithmic one.
void ViewWavelengths(const double& Start, float span, const WavelengthAxis& axis,
                     double (&lambda)[CurvePointCount]);
// What a curve of T (kelvin) stands for at a sample wavelength (microns), as a table gives it: the spectral
// radiance in W/m² per metre, TableRadiance's extended-precision value (the curve's points round it
// further); 0 at 0, where the curve starts at 0 too.
Extended CurveValue(double lambda, float T);

// Draws the curve of T (kelvin, not 0) over Start to End (microns) into PlotPS; the first call of a pass
// draws the frame and legend first.
void PlotCurve(const double& Start, const double& End, float T);

// Drops the points kept from earlier passes, so the next pass works every curve out again.
void ForgetCurves();

// The heading and one right-aligned value line per occupied slot of KelvinTemps.
void DrawLegend();
