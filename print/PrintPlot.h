#pragma once
// Printing the plot on the default printer.

void PrintPlot();
