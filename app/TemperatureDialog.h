#pragma once
// The first half of a dialogue cycle: the temperature list and its peak report.

#include "numerics/Text.h"

extern STRING80 InputLine;
extern String255 ReportLine;
extern Text<12> NumberText;

// The start of every cycle: the console's opaque white ground, the console reset, its metrics, empty slots.
void CycleStart();
// Clears the console and the list, asks for temperatures and reports them. Quits the
// program on a blank or Q line; returns true when the list holds something to plot.
bool EnterTemperatures();
// Parses InputLine into the list, converts it to kelvin and reports each temperature;
// true when the list holds something to plot.
bool ReportTemperatures();
// One report line for a kelvin temperature.
String255 ReportText(float t);
