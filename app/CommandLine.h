#pragma once
// The command line, read once before the window system starts.

#include <string>

// What the command line asks of the run.
struct CommandLine {
    bool StartWindow = true;  // false: the run ends at once with ExitCode
    int ExitCode = 0;
    std::string Output;  // for standard output (help, version)
    std::string Error;   // for standard error (one line naming the mistake)
    // --export FILE [--size WxH] [--large] [VIEW]...: the plot into FILE, no window.
    std::string ExportFile;  // empty: no export
    int ExportWidth = 1920, ExportHeight = 1080;
    bool ExportLarge = false;
    bool SizeGiven = false;
    // The views of the window's menu items, for the export alone: --colour, --log-radiance,
    // --log-wavelength, --smooth, --fit.
    bool ExportColour = false;
    bool ExportLogRadiance = false;
    bool ExportLogWavelength = false;
    bool ExportSmooth = false;
    bool ExportFit = false;
    // --totals: the totals of the two lines of standard input as CSV on standard output, no window.
    bool Totals = false;
};

CommandLine ReadCommandLine(int argc, const char* const* argv);
