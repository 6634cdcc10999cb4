#pragma once
// The command-line export: the dialogue's two lines from standard input, its report on standard
// output, the plot into a file. No window is made.

#include <string>

extern std::string ExportFile;
extern int ExportWidth;
extern int ExportHeight;
extern bool ExportLarge;

// Runs the export and ends the process: 0 when the file was written, 2 (one line on standard error,
// no file) when there is nothing to plot, the range is refused or the file cannot be written.
[[noreturn]] void ExportMain();
