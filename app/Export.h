#pragma once
// The command-line export: the dialogue's two lines from standard input, its report on standard
// output, the plot (or its curves' values) into a file. No window is made.

#include <string>

extern std::string ExportFile;
extern int ExportWidth;
extern int ExportHeight;
extern bool ExportLarge;

// Runs the export and ends the process: 0 when the file was written, 2 (one line on standard error,
// no file) when there is nothing to plot, the range is refused or the file cannot be written.
[[noreturn]] void ExportMain();

// `veltra --totals`: the same two lines, then the totals' CSV (TotalsCsv) alone on standard output and 0;
// 2, one line on standard error and nothing on standard output, where the export would refuse the lines.
[[noreturn]] void TotalsMain();

struct CommandLine;

// Whatever of a run needs no window: the command line's answer (help, version, a mistake) and the
// export. Returns true, with the process's exit code in `code`, when the run is over; false when it
// goes on in a window.
bool AnswerWithoutWindow(const CommandLine& line, int& code);
