#pragma once
// Where a legend stands clear of the curves: the place the plain plot gives it where no curve passes there,
// else the first free one of the plot area's corners, else the first free place of the plot area scanned
// from its top right. Where none is free, the legend goes above the plot area, where no curve reaches.

#include <vector>

#include "pm/pm.h"

// A legend's box around its heading's start point, plot units: how far it reaches left, down, right and up.
struct LegendExtent {
    LONG left, down, right, up;
};

// The heading's start point for a legend of that extent, in at; false where no place in the plot area is
// free. A curve is its points, joined by lines as wide as a curve's stroke.
bool PlaceLegend(const LegendExtent& extent, const std::vector<const std::vector<POINTL>*>& curves,
                 POINTL& at);
