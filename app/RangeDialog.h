#pragma once
// The second half of a dialogue cycle: the plot range, plot preparation and the plot display.

#include <cstdint>

#include "numerics/Text.h"
#include "pm/pm.h"

extern STRING80 RangeLine;
extern LONG SavedConsoleState;

void SortTemps(std::int16_t count);
// Takes a range line as typed: true when the range stands, else the refusal is written.
bool TakeRange(const String255& line);
// Orders the list and sets the top of the radiance axis.
void PreparePlot();
// Asks for the range, prepares and shows the plot until a key press. Shuts down on WM_QUIT.
void EnterRangeAndShowPlot();
