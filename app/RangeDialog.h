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
// Whether the hottest temperature leaves the radiance axis a finite top (up to about 4.6E8 K).
bool PlotScales();
// What the dialogue and the export say of a list whose plot cannot be scaled.
extern const char* const PlotScaleLimit;
// Asks for the range, prepares and shows the plot until a key press. Shuts down on WM_QUIT.
void EnterRangeAndShowPlot();
