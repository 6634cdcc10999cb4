#pragma once
// The Save As commands: the plot as shown, into a PDF, SVG or PNG file the user chooses; its curves'
// values into a CSV file.

#include "pm/pm.h"

void SavePlotAs(HWND client);
void SaveDataAs(HWND client);
