// The windowed program: the launcher hands it every run that needs a window.

#include "app/CommandLine.h"
#include "app/Export.h"
#include "app/Program.h"
#include "pm/run.h"

int main(int argc, char** argv) {
    int code = 0;
    if (AnswerWithoutWindow(ReadCommandLine(argc, argv), code)) return code;
    return pm::RunProgram(ProgramMain);
}
