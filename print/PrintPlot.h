#pragma once
// Printing the plot on the default printer.

#include <cstdint>

#include "pm/pm.h"

// The driver and queue of the last print, cut out of the printer's description.
constexpr int NameBufferSize = 257;
extern char DriverName[NameBufferSize];
extern char QueueName[NameBufferSize];

// The smallest index i with first <= i <= last at which buffer holds ch, or -1.
std::int16_t FindChar(const char* buffer, char ch, std::int16_t last, std::int16_t first);

// A queued device context on the default printer's queue, or NULLHANDLE.
HDC OpenDefaultPrinter();

void PrintPlot();
