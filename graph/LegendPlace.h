#pragma once
// Where a legend stands clear of the curves: the place the plain plot gives it where no curve passes there,
// else the first free one of the plot area's corners, else the first free place of the plot area scanned
// from its top right.

#include <vector>

#include "pm/pm.h"

// A legend's box around its heading's start point, plot units: how far it reaches left, down, right and up.
struct LegendExtent {
    LONG left, down, right, up;
};

// The heading's start point for a legend of that extent. A curve is its points, joined by lines as wide as a
// curve's stroke. Where no place is free, the plain plot's.
POINTL PlaceLegend(const LegendExtent& extent, const std::vector<const std::vector<POINTL>*>& curves);
