// The program on Qt's wayland platform, under a headless weston started for each test: a driver
// session shows what it shows offscreen, and the real program ends with 0 when the compositor
// closes its window.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Png.h"
#include "tests/support/Process.h"

namespace {

using support::Child;
using support::Env;
using support::milliseconds;
using support::Result;
using support::Run;
using support::Slurp;
using support::WaitFor;
namespace fs = std::filesystem;

const int ScreenWidth = 1024, ScreenHeight = 768;

// A headless weston with its own runtime folder (mode 0700, as libwayland wants it), loaded with
// the module that closes every window on SIGUSR1: without a seat nothing else can.
class Weston {
  public:
    Weston() {
        std::string tmpl = (fs::temp_directory_path() / "veltra-wayland-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        dir_ = tmpl;
        fs::create_directories(dir_ / "runtime");
        fs::permissions(dir_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        const std::string socket = "veltra-test";
        weston_ = std::make_unique<Child>(
            std::vector<std::string>{"weston", "--backend=headless-backend.so", "--socket=" + socket,
                                     "--width=" + std::to_string(ScreenWidth),
                                     "--height=" + std::to_string(ScreenHeight), "--idle-time=0",
                                     "--no-config", "--modules=" CLOSE_MODULE},
            Env{{"XDG_RUNTIME_DIR", (dir_ / "runtime").string()},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"DISPLAY", std::nullopt}},
            (dir_ / "weston.log").string());
        env_ = {{"XDG_RUNTIME_DIR", (dir_ / "runtime").string()},
                {"WAYLAND_DISPLAY", socket},
                {"QT_QPA_PLATFORM", "wayland"},
                {"DISPLAY", std::nullopt},
                {"HOME", dir_.string()},
                {"XDG_CONFIG_HOME", dir_.string()}};
        // The shell announces itself in the log once the compositor serves clients.
        ready_ = WaitFor(
            [&] {
                return fs::exists(dir_ / "runtime" / socket) &&
                       Slurp(dir_ / "weston.log").find("launching '") != std::string::npos;
            },
            milliseconds(15000));
    }
    ~Weston() {
        if (weston_) weston_->Stop();
        if (!dir_.empty()) {
            if (::testing::Test::HasFailure())
                std::cerr << "weston's log kept in " << dir_ << "\n";
            else
                fs::remove_all(dir_);
        }
    }

    bool Ready() const { return ready_; }
    std::string Log() const { return Slurp(dir_ / "weston.log"); }
    const Env& ClientEnv() const { return env_; }
    fs::path operator/(const std::string& name) const { return dir_ / name; }
    // The compositor asks its windows to close, as their close buttons would.
    void CloseWindows() { kill(weston_->Pid(), SIGUSR1); }

  private:
    fs::path dir_;
    std::unique_ptr<Child> weston_;
    Env env_;
    bool ready_ = false;
};

std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

// Ink per block of 16 × 16 device pixels.
std::vector<int> BlockInk(const support::Image& img) {
    const int bw = (img.width + 15) / 16, bh = (img.height + 15) / 16;
    std::vector<int> ink(static_cast<std::size_t>(bw) * bh);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            ink[static_cast<std::size_t>(y / 16) * bw + x / 16] += img.Dark(x, y);
    return ink;
}

struct Session {
    Result run;
    std::string plot;  // the recorded plot
    support::Image console, plotImage;
};

// The same script on either platform: the console after a list, then the plot of that list.
Session Play(const Env& env, const fs::path& dir, const std::string& name) {
    const std::string console = (dir / (name + "-console.png")).string();
    const std::string plotImage = (dir / (name + "-plot.png")).string();
    const std::string plot = (dir / (name + "-plot.json")).string();
    const std::string script = "type 300 5000 1000\nkey Enter\nscreen\ngrab " + console +
                               "\nkey Enter\nkey Enter\nplot " + plot + "\ngrab " + plotImage +
                               "\nstate\nscreen\n";
    Session s;
    s.run = Run({VELTRA_DRIVE}, env, milliseconds(60000), script);
    s.plot = Slurp(plot);
    s.console = support::ReadPng(console);
    s.plotImage = support::ReadPng(plotImage);
    return s;
}

TEST(Wayland, DriverSessionShowsWhatOffscreenShows) {
    Weston weston;
    ASSERT_TRUE(weston.Ready()) << weston.Log();
    const fs::path screen = weston / "screen.json";
    std::ofstream(screen) << "{\"screens\":[{\"name\":\"S\",\"x\":0,\"y\":0,\"width\":" << ScreenWidth
                          << ",\"height\":" << ScreenHeight << "}]}\n";
    const Session off =
        Play({{"QT_QPA_PLATFORM", "offscreen:configfile=" + screen.string()}}, weston / "", "off");
    const Session way = Play(weston.ClientEnv(), weston / "", "wayland");
    ASSERT_EQ(off.run.code, 0) << off.run.err;
    ASSERT_EQ(way.run.code, 0) << way.run.err << weston.Log();
    // Qt's wayland platform runs without complaint.
    EXPECT_EQ(way.run.err, "");

    // The console rows, the program's state and the plot's drawing are the same.
    const auto rows = Lines(off.run.out, "row ");
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(Lines(way.run.out, "row "), rows);
    EXPECT_EQ(rows[6], "row 06: T= 5.0E+0003\u00b0, wavelength at peak intensity =  0.5794 microns.");
    for (const char* name :
         {"ScreenWidth: ", "ClientWidth: ", "ClientHeight: ", "TextMode: ", "RadianceTop: "})
        EXPECT_EQ(Lines(way.run.out, name), Lines(off.run.out, name));
    EXPECT_EQ(Lines(way.run.out, "TextMode: "), std::vector<std::string>{"TextMode: false"});
    ASSERT_NE(off.plot.size(), 0u);
    EXPECT_EQ(way.plot, off.plot);

    // And so are the pixels: ink where offscreen has ink, block by block.
    for (const auto& [w, o, what] : {std::tuple{&way.console, &off.console, "console"},
                                     std::tuple{&way.plotImage, &off.plotImage, "plot"}}) {
        SCOPED_TRACE(what);
        ASSERT_EQ(w->width, o->width);
        ASSERT_EQ(w->height, o->height);
        const auto a = BlockInk(*w), b = BlockInk(*o);
        int total = 0, differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            total += b[i];
            differing += std::abs(a[i] - b[i]) > 2;
        }
        EXPECT_GT(total, 1000) << "the offscreen grab shows too little to compare";
        EXPECT_EQ(differing, 0);
    }
}

TEST(Wayland, ProgramEndsWithZeroWhenItsWindowIsClosed) {
    Weston weston;
    ASSERT_TRUE(weston.Ready()) << weston.Log();
    const std::string log = (weston / "veltra.log").string();
    Child program({VELTRA_PROGRAM}, weston.ClientEnv(), log);
    // The window maps once the program waits at its prompt; until then a close finds no window.
    const bool ended = WaitFor(
        [&] {
            if (!program.Running()) return true;
            weston.CloseWindows();
            return program.WaitExit(milliseconds(500)).has_value();
        },
        milliseconds(20000));
    ASSERT_TRUE(ended) << "the program did not end on close\n" << Slurp(log) << weston.Log();
    const auto code = program.WaitExit(milliseconds(0));
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0) << Slurp(log);
    EXPECT_EQ(Slurp(log), "");
    // It ended because its window was closed, not before.
    EXPECT_NE(weston.Log().find("asked 1 window(s) to close"), std::string::npos) << weston.Log();
}

}  // namespace
