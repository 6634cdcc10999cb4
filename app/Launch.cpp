// The program users start. It answers the command line itself and hands every run to the program
// made for it: a window run to the windowed program, an export to the export program. It links
// neither Qt nor cairo, so that a window run maps them once, in the program that uses them.

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CommandLine.h"
#include "pm/shown.h"

#if !defined(VELTRA_WINDOW_PROGRAM) || !defined(VELTRA_EXPORT_PROGRAM)
#error "the build names the windowed and the export program, relative to the launcher's folder"
#endif

namespace {

// In place of this process, the program at `relative` to the launcher's folder with the same arguments;
// returns (1, with a line on standard error) only when it cannot be started.
int ExecBeside(const char* relative, char** argv) {
    char self[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "veltra: cannot find the program's own folder: %s\n", std::strerror(errno));
        return 1;
    }
    std::string path(self, static_cast<std::size_t>(n));
    path = path.substr(0, path.rfind('/') + 1) + relative;
    ::execv(path.c_str(), argv);
    std::fprintf(stderr, "veltra: cannot start %s: %s\n", pm::ShownName(path).c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = ReadCommandLine(argc, argv);
    if (!line.StartWindow) {
        std::fputs(line.Output.c_str(), stdout);
        std::fputs(line.Error.c_str(), stderr);
        return line.ExitCode;
    }
    const bool windowless = !line.ExportFile.empty() || line.Totals;
    return ExecBeside(windowless ? VELTRA_EXPORT_PROGRAM : VELTRA_WINDOW_PROGRAM, argv);
}
