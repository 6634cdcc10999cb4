#pragma once
// The Save As command: the plot as shown, into a PDF, SVG or PNG file the user chooses.

#include "pm/pm.h"

void SavePlotAs(HWND client);
