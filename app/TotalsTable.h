#pragma once
// The numbers a lesson needs for the plotted list: for each temperature, hottest first, its total exitance,
// its peak, the shares of its total in the visible band and in the range, and its colour. The box of the
// Totals command and `veltra --totals` show the same numbers, the box to fewer digits.

#include <string>

// The CSV: a header naming the columns, then a row per temperature of KelvinTemps (up to its first empty
// slot) with every real to 17 significant digits, fractions from 0 to 1, the colour as #rrggbb (the
// chromaticity and colour empty below LowestColouredTemperature). Lines end in "\n".
std::string TotalsCsv();

// The same numbers to 6 significant digits for the message box, in code page 437: a line on the bands, then
// a block of two labelled lines per temperature, the fractions in %.
std::string TotalsText();
