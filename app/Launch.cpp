// The program users start. It answers the command line itself and hands every other run to the code
// made for it: a window run to the windowed program, an export or the totals to the export module, which
// it loads into its own process. It links neither Qt nor cairo, so that a window run maps them once, in
// the program that uses them.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CommandLine.h"
#include "app/ExportModule.h"
#include "pm/shown.h"

#if !defined(VELTRA_WINDOW_PROGRAM) || !defined(VELTRA_EXPORT_MODULE)
#error "the build names the windowed program and the export module, relative to the launcher's folder"
#endif

namespace {

// The file at `relative` to the launcher's folder; empty (with a line on standard error) when the folder
// cannot be found.
std::string Beside(const char* relative) {
    char self[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "veltra: cannot find the program's own folder: %s\n", std::strerror(errno));
        return {};
    }
    std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + relative;
}

// In place of this process, the program at `relative` with the same arguments; returns (1, with a line on
// standard error) only when it cannot be started.
int ExecBeside(const char* relative, char** argv) {
    const std::string path = Beside(relative);
    if (path.empty()) return 1;
    ::execv(path.c_str(), argv);
    std::fprintf(stderr, "veltra: cannot start %s: %s\n", pm::ShownName(path).c_str(), std::strerror(errno));
    return 1;
}

// The module at `relative`, loaded into this process, runs the command line; 1 (with a line on standard
// error) when it cannot be loaded.
int RunBeside(const char* relative, int argc, char** argv) {
    const std::string path = Beside(relative);
    if (path.empty()) return 1;
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    auto entry = module ? reinterpret_cast<WindowlessEntry>(::dlsym(module, WindowlessEntryName)) : nullptr;
    if (!entry) {
        // The loader's reason, less the path it starts with: the path is shown once, escaped.
        const char* error = ::dlerror();
        std::string why = error ? error : "no entry";
        if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
        std::fprintf(stderr, "veltra: cannot start %s: %s\n", pm::ShownName(path).c_str(), why.c_str());
        return 1;
    }
    return entry(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = ReadCommandLine(argc, argv);
    if (!line.StartWindow) {
        std::fputs(line.Output.c_str(), stdout);
        std::fputs(line.Error.c_str(), stderr);
        return line.ExitCode;
    }
    if (!line.ExportFile.empty() || line.Totals) return RunBeside(VELTRA_EXPORT_MODULE, argc, argv);
    return ExecBeside(VELTRA_WINDOW_PROGRAM, argv);
}
