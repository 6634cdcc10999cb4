#pragma once
// The command line, read once before the window system starts.

#include <string>

// What the command line asks of the run.
struct CommandLine {
    bool StartWindow = true;  // false: the run ends at once with ExitCode
    int ExitCode = 0;
    std::string Output;  // for standard output (help, version)
    std::string Error;   // for standard error (one line naming the mistake)
    // --export FILE [--size WxH] [--large]: the plot into FILE, no window.
    std::string ExportFile;  // empty: no export
    int ExportWidth = 1920, ExportHeight = 1080;
    bool ExportLarge = false;
    bool SizeGiven = false;
    // --totals: the totals of the two lines of standard input as CSV on standard output, no window.
    bool Totals = false;
};

CommandLine ReadCommandLine(int argc, const char* const* argv);

// An argument in quotes as a line on a terminal may show it: control characters escaped (\x0A), so that
// the line stays one line and drives nothing.
std::string Quoted(const std::string& argument);
