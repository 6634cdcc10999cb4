// The program's own launcher: a window run goes on in the windowed program, so that what needs no
// window (help, version, the export) starts without loading Qt at all.

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "pm/run.h"

#ifndef VELTRA_WINDOW_PROGRAM
#error "the build names the windowed program, relative to the launcher's folder"
#endif

namespace pm {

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

}  // namespace pm
