#include <cstdio>

#include "app/CommandLine.h"
#include "app/Export.h"
#include "app/Program.h"
#include "pm/run.h"

int main(int argc, char** argv) {
    const CommandLine line = ReadCommandLine(argc, argv);
    std::fputs(line.Output.c_str(), stdout);
    std::fputs(line.Error.c_str(), stderr);
    if (!line.StartWindow) return line.ExitCode;
    if (!line.ExportFile.empty()) {
        ExportFile = line.ExportFile;
        ExportWidth = line.ExportWidth;
        ExportHeight = line.ExportHeight;
        ExportLarge = line.ExportLarge;
        return pm::RunWithoutWindows(ExportMain);
    }
#ifdef VELTRA_LAUNCHER
    return pm::ExecWindowProgram(argv);
#else
    return pm::RunProgram(ProgramMain);
#endif
}
