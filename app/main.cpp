#include <cstdio>

#include "app/CommandLine.h"
#include "app/Program.h"
#include "pm/run.h"

int main(int argc, char** argv) {
    const CommandLine line = ReadCommandLine(argc, argv);
    std::fputs(line.Output.c_str(), stdout);
    std::fputs(line.Error.c_str(), stderr);
    if (!line.StartWindow) return line.ExitCode;
    return pm::RunProgram(ProgramMain);
}
