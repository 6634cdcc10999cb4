// The program's start: its command line, and a platform that cannot start (no display to reach,
// no plugin), end the run at once with a line and a code of their own, never with an abort and
// never with a window; and what the start loads.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace {

using namespace support;
namespace fs = std::filesystem;

const std::string ProgramPath = VELTRA_PROGRAM;

int CountLines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// A runtime folder of its own, so that no compositor of the machine is found by its default name.
class Runtime {
  public:
    Runtime() {
        std::string tmpl = (fs::temp_directory_path() / "veltra-startup-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir_ = tmpl;
        std::ofstream(dir_ / "not-a-socket") << "plain file\n";
    }
    ~Runtime() { fs::remove_all(dir_); }
    std::string Path(const std::string& name = {}) const { return (dir_ / name).string(); }

  private:
    fs::path dir_;
};

// No server listens on display 987; every display variable the run does not set is empty.
TEST(Startup, AnUnreachableDisplayEndsWithOneLineAndCodeOne) {
    const Runtime runtime;
    struct Case {
        const char* what;
        Env env;
    };
    const std::vector<Case> cases = {
        {"no display named", {}},
        {"DISPLAY names a dead server", {{"DISPLAY", ":987"}}},
        {"xcb asked for, dead server", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":987"}}},
        {"wayland asked for, no socket", {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-9"}}},
        {"wayland at an absolute path that is no socket",
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", runtime.Path("not-a-socket")}}},
        {"wayland in the session, neither reachable",
         {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", "wayland-9"}}},
        {"a platform Qt has no plugin for", {{"QT_QPA_PLATFORM", "nosuchplatform"}}},
        {"a list of platforms, none reachable",
         {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", "wayland-9"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Env env = {{"DISPLAY", ""},         {"WAYLAND_DISPLAY", ""},  {"WAYLAND_SOCKET", ""},
                   {"QT_QPA_PLATFORM", ""}, {"XDG_SESSION_TYPE", ""}, {"XDG_RUNTIME_DIR", runtime.Path()}};
        for (const auto& [k, v] : c.env) env[k] = v;
        const Result r = support::Run({ProgramPath}, env, milliseconds(20000));
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(CountLines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("veltra: the window system cannot be initialised"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(Startup, HelpAndVersionPrintAndEndWithZero) {
    const Result help = support::Run({ProgramPath, "--help"}, {{"DISPLAY", ""}}, milliseconds(10000));
    EXPECT_EQ(help.code, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Usage: veltra", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    const Result version = support::Run({ProgramPath, "--version"}, {{"DISPLAY", ""}}, milliseconds(10000));
    EXPECT_EQ(version.code, 0) << version.err;
    EXPECT_EQ(version.out, "Veltra " PROJECT_VERSION "\n");
    // The About box says the same version.
    const Result about = support::Run({VELTRA_DRIVE}, {{"QT_QPA_PLATFORM", "offscreen"}}, milliseconds(20000),
                                      "menu 12\nbox\n");
    EXPECT_NE(about.out.find("\\nVersion " PROJECT_VERSION "\n"), std::string::npos) << about.out;
}

// On the offscreen platform a window would open and wait for keys until the deadline kills it.
TEST(Startup, AnUnknownOptionEndsWithCodeTwoBeforeAnyWindow) {
    const Result r = support::Run({ProgramPath, "--no-such-option"}, {{"QT_QPA_PLATFORM", "offscreen"}},
                                  milliseconds(10000));
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("'--no-such-option'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// An export or the totals start one program: the launcher loads the export module into its own process
// (the dynamic loader says when it hands control to a program, and what it loads on the way).
TEST(Startup, AnExportRunsInTheLaunchersOwnProcess) {
    const Runtime runtime;
    const Env env = {{"LD_DEBUG", "files"}, {"XDG_CACHE_HOME", runtime.Path("cache")}};
    const std::vector<std::vector<std::string>> runs = {
        {ProgramPath, "--export", runtime.Path("plot.svg")},
        {ProgramPath, "--totals"},
    };
    for (const auto& argv : runs) {
        SCOPED_TRACE(argv[1]);
        const Result r = support::Run(argv, env, milliseconds(20000), "5000\n\n");
        EXPECT_EQ(r.code, 0) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
        std::size_t programs = 0;
        for (std::size_t at = 0; (at = r.err.find("transferring control:", at)) != std::string::npos; ++at)
            ++programs;
        EXPECT_EQ(programs, 1u) << "programs started";
        EXPECT_NE(r.err.find("veltra-export.so [0];  dynamically loaded by"), std::string::npos)
            << r.err.substr(0, 3000);
    }
}

// Without its export module beside it, the launcher says so in one line (the path escaped once, the
// loader's reason after it) and ends with 1, having written nothing.
TEST(Startup, AMissingExportModuleIsSaidInOneLine) {
    const Runtime runtime;
    // The copy lies in the build tree, where a cross build's programs are run under its emulator.
    const ScratchDir copy("startup", fs::path(ProgramPath).parent_path().string());
    const fs::path bin = fs::path(copy.Path("odd\x01place")) / "bin";
    fs::create_directories(bin);
    fs::copy_file(ProgramPath, bin / "veltra");
    const Result r = support::Run({(bin / "veltra").string(), "--export", runtime.Path("plot.png")}, {},
                                  milliseconds(10000), "5000\n\n");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(CountLines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("veltra: cannot start '", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("odd\\x01place/bin/../libexec/veltra/veltra-export.so': "), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\x01'), std::string::npos) << "a control character reached the terminal";
    EXPECT_EQ(r.err.find("place/bin", r.err.find("place/bin") + 1), std::string::npos) << "the path twice";
    EXPECT_FALSE(fs::exists(runtime.Path("plot.png")));
}

// The first screen needs no printing: libcups (and the libraries only it brings) is loaded by the first
// print, which then goes on as before (here against a spooler that is not there). The dynamic loader lists
// what it maps.
TEST(Startup, TheFirstScreenLoadsNoPrintingLibraryAndThePrintLoadsIt) {
    const Runtime runtime;
    const Env env = {{"QT_QPA_PLATFORM", "offscreen"},
                     {"LD_DEBUG", "files"},
                     {"CUPS_SERVER", runtime.Path("no-cupsd.sock")},
                     {"HOME", runtime.Path()},
                     {"VELTRA_PROFILE", std::nullopt}};
    const struct {
        const char* what;
        const char* script;
        bool printing;
    } cases[] = {
        {"the first prompt", "screen\n", false},
        {"the plot shown", "type 5000\nkey Enter\nkey Enter\nkey Enter\nstate\n", false},
        {"the plot printed", "type 5000\nkey Enter\nkey Enter\nkey Enter\nmenu 10\nstate\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = support::Run({VELTRA_DRIVE}, env, milliseconds(20000), c.script);
        EXPECT_TRUE(r.Ok()) << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
        EXPECT_NE(r.err.find("libQt6Widgets.so"), std::string::npos) << "the loader listed nothing";
        EXPECT_EQ(r.err.find("libcups.so") != std::string::npos, c.printing);
    }
}

// Nothing on the first screen or the plot needs Qt's font database, which reads fontconfig's whole
// configuration; the program's own fonts come from the kept matches, filled by an earlier run. Qt's text (the
// About box) still reads it when shown. fontconfig's debugging lines go to standard output.
TEST(Startup, NoScreenButQtsOwnTextReadsTheFontConfiguration) {
    const Runtime runtime;
    const Env env = {{"QT_QPA_PLATFORM", "offscreen"},
                     {"FC_DEBUG", "1024"},
                     {"HOME", runtime.Path()},
                     {"XDG_CACHE_HOME", runtime.Path("cache")}};
    const std::string plot = "type 5000\nkey Enter\nkey Enter\nkey Enter\nstate\n";
    const Result warm = support::Run({VELTRA_DRIVE}, env, milliseconds(20000), plot);
    ASSERT_TRUE(warm.Ok()) << warm.err;
    const struct {
        const char* what;
        std::string script;
        bool reads;
    } cases[] = {
        {"the first prompt", "screen\n", false},
        {"the plot shown", plot, false},
        {"the About box shown", "menu 12\nbox\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = support::Run({VELTRA_DRIVE}, env, milliseconds(20000), c.script);
        EXPECT_TRUE(r.Ok()) << r.err;
        EXPECT_EQ(r.out.find("Loading config file") != std::string::npos, c.reads) << r.out.substr(0, 2000);
    }
}

}  // namespace
