// The export program: the launcher hands it the runs with --export, which draw into a file with
// cairo and need no window system, so it links no Qt, and the runs with --totals.

#include <cstdio>

#include "app/CommandLine.h"
#include "app/Export.h"

int main(int argc, char** argv) {
    int code = 0;
    if (AnswerWithoutWindow(ReadCommandLine(argc, argv), code)) return code;
    // The launcher never hands a window run over: this is a run started by hand without --export.
    std::fputs("veltra: this program only exports (veltra --help lists the options)\n", stderr);
    return 2;
}
