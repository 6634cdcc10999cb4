// The export module: the runs with --export, which draw into a file with cairo and need no window system,
// and the runs with --totals. It links no Qt; the launcher loads it and calls its entry.

#include "app/ExportModule.h"

#include <cstdio>

#include "app/CommandLine.h"
#include "app/Export.h"

int VELTRA_WINDOWLESS_ENTRY(int argc, char** argv) {
    int code = 0;
    if (AnswerWithoutWindow(ReadCommandLine(argc, argv), code)) return code;
    // The launcher hands only windowless runs over.
    std::fputs("veltra: the export module only exports (veltra --help lists the options)\n", stderr);
    return 2;
}
