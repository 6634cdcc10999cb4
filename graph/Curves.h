#pragma once
// The curves and the legend: one black curve per temperature over the range, and the list of
// temperatures in the upper right of the plot area.

#include "pm/pm.h"

constexpr int CurvePointCount = 201;

// True once the frame and legend of the current pass are drawn; DrawPlot clears it.
extern bool FrameDrawn;
// The points of the last curve drawn, plot units.
extern POINTL CurvePoints[CurvePointCount];

// Draws the curve of T (kelvin, not 0) over Start to End (microns) into PlotPS; the first call of a pass
// draws the frame and legend first.
void PlotCurve(const double& Start, const double& End, float T);

// Drops the points kept from earlier passes, so the next pass works every curve out again.
void ForgetCurves();

// The heading and one right-aligned value line per occupied slot of KelvinTemps.
void DrawLegend();
