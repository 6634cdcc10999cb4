#pragma once
// The one entry point of the graph: draws the whole plot into a presentation space.

#include "pm/pm.h"

void DrawPlot(HPS hps);
