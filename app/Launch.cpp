// The program users start: a window run goes on in the windowed program, so that what needs no window
// (help, version, the export) starts without loading Qt at all.

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CommandLine.h"
#include "app/Export.h"

#ifndef VELTRA_WINDOW_PROGRAM
#error "the build names the windowed program, relative to the launcher's folder"
#endif

namespace {

// In place of this process, the windowed program with the same arguments; returns (1, with a line on
// standard error) only when it cannot be started.
int ExecWindowProgram(char** argv) {
    char self[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "veltra: cannot find the program's own folder: %s\n", std::strerror(errno));
        return 1;
    }
    std::string path(self, static_cast<std::size_t>(n));
    path = path.substr(0, path.rfind('/') + 1) + VELTRA_WINDOW_PROGRAM;
    ::execv(path.c_str(), argv);
    std::fprintf(stderr, "veltra: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int code = 0;
    if (AnswerWithoutWindow(ReadCommandLine(argc, argv), code)) return code;
    return ExecWindowProgram(argv);
}
