#pragma once
// The second half of a dialogue cycle: the plot range, plot preparation and the plot display.

#include <cstdint>

#include "numerics/Text.h"
#include "pm/pm.h"

extern STRING80 RangeLine;
extern LONG SavedConsoleState;

void SortTemps(std::int16_t count);
// Asks for the range, prepares and shows the plot until a key press. Shuts down on WM_QUIT.
void EnterRangeAndShowPlot();
