// The program in a real window: Xvfb with openbox as the window manager, keys
// typed with xdotool, the window read back with ImageMagick's import and
// compared with what veltra-drive shows offscreen after the same keys on a
// screen of the same size.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Image.h"
#include "tests/support/ConsoleFont.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace {

using namespace e2e;
using support::Child;
using support::Env;
using support::milliseconds;
using support::Result;
using support::Run;
using support::ShellClientHeight;
using support::Slurp;
using support::WaitFor;
namespace fs = std::filesystem;

const std::string ProgramPath = VELTRA_PROGRAM;
const std::string DrivePath = VELTRA_DRIVE;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A private folder per test, kept when the test fails so that its grabs and logs can be looked at.
class Scratch {
  public:
    Scratch() {
        std::string tmpl = (fs::temp_directory_path() / "veltra-e2e-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir_ = tmpl;
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "runtime");
        fs::permissions(dir_ / "runtime", fs::perms::owner_all);
    }
    ~Scratch() {
        if (::testing::Test::HasFailure())
            std::cerr << "grabs and logs kept in " << dir_ << "\n";
        else
            fs::remove_all(dir_);
    }
    fs::path operator/(const std::string& name) const { return dir_ / name; }

  private:
    fs::path dir_;
};

// One key step, spelled for both sides: the driver's key name and X's keysym.
struct Step {
    enum Kind { Type, Key } kind;
    std::string text;  // the characters typed, or the driver's key name
};

const std::map<std::string, std::string> KeySyms = {
    {"Left", "Left"},     {"Right", "Right"}, {"Home", "Home"},    {"End", "End"}, {"Backspace", "BackSpace"},
    {"Delete", "Delete"}, {"Esc", "Escape"},  {"Enter", "Return"}, {"F10", "F10"}, {"Down", "Down"},
    {"Up", "Up"},
};

std::string DriveScript(const std::vector<Step>& steps) {
    std::string script;
    for (const Step& s : steps) script += (s.kind == Step::Type ? "type " : "key ") + s.text + "\n";
    return script;
}

// The offscreen program on a screen of the given size: the backend picks the same cell as on Xvfb.
class Offscreen {
  public:
    Offscreen(const Scratch& scratch, int width, int height) : config_(scratch / "screen.json") {
        std::ofstream(config_) << "{\"screens\":[{\"name\":\"S\",\"x\":0,\"y\":0,\"width\":" << width
                               << ",\"height\":" << height << "}]}\n";
    }
    Result Play(const std::string& script) const {
        return Run({DrivePath}, {{"QT_QPA_PLATFORM", "offscreen:configfile=" + config_.string()}},
                   milliseconds(30000), script);
    }

  private:
    fs::path config_;
};

// The `state` answers of a driver run, one map per `state` command.
std::vector<std::map<std::string, std::string>> States(const std::string& answers) {
    std::vector<std::map<std::string, std::string>> states;
    for (const std::string& line : Lines(answers)) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos || line.rfind("edit", 0) == 0 || line.rfind("cursor", 0) == 0 ||
            line.rfind("row ", 0) == 0 || line.rfind("shown ", 0) == 0)
            continue;
        const std::string name = line.substr(0, colon);
        if (states.empty() || states.back().count(name)) states.emplace_back();
        states.back()[name] = line.substr(colon + 2);
    }
    return states;
}

// The driver's cursor overlay ("X Y W H" from the bottom left) as a mask from the top left, a pel wider.
Rect CursorMask(const std::string& cursor, int clientHeight) {
    int x, y, w, h;
    if (std::sscanf(cursor.c_str(), "%d %d %d %d", &x, &y, &w, &h) != 4) return {};
    return Rect{x - 1, clientHeight - y - h - 1, w + 2, h + 2};
}

// Xvfb at one screen size with openbox managing it.
class XSession {
  public:
    XSession(const Scratch& scratch, int width, int height) : scratch_(scratch) {
        // A server that cannot take the display it picked (one of another test's that came and went at the
        // same moment, a lock left by a killed one) is started afresh, a few times.
        for (int attempt = 0; attempt < 3 && !wmReady_; ++attempt) {
            if (openbox_) openbox_->Stop();
            if (xvfb_) xvfb_->Stop();
            openbox_.reset();
            xvfb_.reset();
            Start(width, height);
        }
    }
    ~XSession() {
        if (openbox_) openbox_->Stop();
        if (xvfb_) xvfb_->Stop();
    }

    bool Ready() const { return wmReady_; }
    std::string Why() const {
        return "Xvfb log:\n" + Slurp(scratch_ / "xvfb.log") + "openbox log:\n" +
               Slurp(scratch_ / "openbox.log");
    }
    const Env& XEnv() const { return env_; }
    Result X(const std::vector<std::string>& argv, milliseconds deadline = milliseconds(10000)) const {
        return Run(argv, env_, deadline);
    }

  private:
    void Start(int width, int height) {
        const Scratch& scratch = scratch_;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        // -displayfd: the server picks a free display and tells us when it accepts clients.
        xvfb_ = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten", "tcp"},
            Env{}, (scratch / "xvfb.log").string(), fds[1]);
        close(fds[1]);
        std::string number;
        WaitFor(
            [&] {
                pollfd p{fds[0], POLLIN, 0};
                if (poll(&p, 1, 50) > 0) {
                    char c;
                    if (read(fds[0], &c, 1) == 1 && c != '\n')
                        number += c;
                    else
                        return true;
                }
                return false;
            },
            milliseconds(15000));
        close(fds[0]);
        if (number.empty() || !xvfb_->Running()) return;
        env_ = {{"DISPLAY", ":" + number},
                {"HOME", (scratch / "home").string()},
                {"XDG_CONFIG_HOME", (scratch / "home").string()},
                {"XDG_RUNTIME_DIR", (scratch / "runtime").string()},
                {"QT_QPA_PLATFORM", "xcb"}};
        openbox_ = std::make_unique<Child>(std::vector<std::string>{"openbox"}, env_,
                                           (scratch / "openbox.log").string());
        // openbox announces itself on the root window once it manages the screen.
        wmReady_ = WaitFor(
            [&] {
                return X({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") !=
                       std::string::npos;
            },
            milliseconds(15000));
    }

    const Scratch& scratch_;
    std::unique_ptr<Child> xvfb_, openbox_;
    Env env_;
    bool wmReady_ = false;
};

// The program in a window of the session.
class RealProgram {
  public:
    // extra: settings beside the session's (the scale factor).
    RealProgram(const XSession& x, const Scratch& scratch, const Env& extra = {})
        : x_(x),
          log_(scratch / "veltra.log"),
          grab_(scratch / "window.png"),
          child_({ProgramPath}, WithExtra(x.XEnv(), extra), log_.string()) {}

    Child& Process() { return child_; }
    std::string Log() const { return Slurp(log_); }

    // The top-level window titled exactly "Veltra" (xdotool's match ignores case).
    bool FindWindow() {
        const Result found =
            x_.X({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Veltra$"}, milliseconds(15000));
        for (const std::string& id : Lines(found.out))
            if (x_.X({"xdotool", "getwindowname", id}).out == "Veltra\n") window_ = id;
        return !window_.empty();
    }
    const std::string& Window() const { return window_; }

    bool Focus() {
        x_.X({"xdotool", "windowactivate", "--sync", window_});
        return WaitFor(
            [&] {
                return x_.X({"xdotool", "getwindowfocus"}).out == window_ + "\n";
            },
            milliseconds(5000));
    }

    // Through the X server's keyboard (XTEST), as a user types, to the focused window.
    void Play(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (s.kind == Step::Type)
                x_.X({"xdotool", "type", "--delay", "20", "--", s.text});
            else
                x_.X({"xdotool", "key", KeySyms.at(s.text)});
        }
    }

    std::optional<Image> GrabWindow() {
        if (!x_.X({"import", "-window", window_, "png:" + grab_.string()}).Ok()) return std::nullopt;
        return LoadPng(grab_.string());
    }
    std::optional<Image> GrabClient() {
        const auto window = GrabWindow();
        if (!window) return std::nullopt;
        const auto client = FindClientArea(*window);
        if (!client) return std::nullopt;
        return Crop(*window, *client);
    }

    // The whole frame as the window manager draws it around the window, on the screen.
    std::optional<Rect> Frame() const {
        Rect r;
        int found = 0;
        for (const std::string& line : Lines(x_.X({"xwininfo", "-id", window_}).out)) {
            found += std::sscanf(line.c_str(), "  Absolute upper-left X: %d", &r.x) == 1;
            found += std::sscanf(line.c_str(), "  Absolute upper-left Y: %d", &r.y) == 1;
            found += std::sscanf(line.c_str(), "  Width: %d", &r.w) == 1;
            found += std::sscanf(line.c_str(), "  Height: %d", &r.h) == 1;
        }
        int left, right, top, bottom;
        const std::string extents = x_.X({"xprop", "-id", window_, "_NET_FRAME_EXTENTS"}).out;
        if (found != 4 || std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left,
                                      &right, &top, &bottom) != 4)
            return std::nullopt;
        return Rect{r.x - left, r.y - top, r.w + left + right, r.h + top + bottom};
    }

    // Windows of the program that are mapped now (the main window, and a pull-down while it is open).
    std::set<std::string> VisibleWindows() const {
        const auto ids = Lines(x_.X({"xdotool", "search", "--onlyvisible", "--class", "veltra"}).out);
        return {ids.begin(), ids.end()};
    }

  private:
    static Env WithExtra(Env env, const Env& extra) {
        for (const auto& [name, value] : extra) env[name] = value;
        return env;
    }

    const XSession& x_;
    fs::path log_, grab_;
    Child child_;
    std::string window_;
};

// Waits until the window's client area matches the offscreen grab cell for cell.
::testing::AssertionResult ShowsAsOffscreen(RealProgram& program, const Image& expected, int cellWidth,
                                            int cellHeight, const Rect& mask) {
    const std::vector<int> want = CellInk(expected, cellWidth, cellHeight, mask);
    std::string diff = "no grab of the window";
    const bool same = WaitFor(
        [&] {
            const auto client = program.GrabClient();
            if (!client) return false;
            if (client->w != expected.w || client->h != expected.h) {
                diff = "client area " + std::to_string(client->w) + "x" + std::to_string(client->h) +
                       ", offscreen " + std::to_string(expected.w) + "x" + std::to_string(expected.h);
                return false;
            }
            diff = CompareCells(CellInk(*client, cellWidth, cellHeight, mask), want);
            return diff.empty();
        },
        milliseconds(8000));
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff;
}

#define START_PROGRAM(session, scratch, program, ...)                                  \
    ASSERT_TRUE(session.Ready()) << session.Why();                                     \
    RealProgram program(session, scratch __VA_OPT__(, ) __VA_ARGS__);                  \
    ASSERT_TRUE(program.FindWindow()) << "no window titled Veltra\n" << program.Log(); \
    ASSERT_TRUE(program.Focus()) << "the window did not take the focus"

// Whether the client's ink, cell by cell, comes to equal plot's (or, with equal false, to differ from it)
// within 5 s.
bool ClientInkComesTo(RealProgram& program, const std::vector<int>& plot, bool equal = true) {
    return WaitFor(
        [&] {
            const auto shown = program.GrabClient();
            return shown && CompareCells(CellInk(*shown, 8, 8, {}), plot).empty() == equal;
        },
        milliseconds(5000));
}

void ExpectClosesWithZero(RealProgram& program, const XSession& x) {
    // To openbox: its Alt+F4 binding sends the close request, as a user's would. Under load openbox
    // may not hold its key bindings yet when a short test gets here (the keys then reach the program,
    // which takes Alt+F4 as no edit): the close is asked for again then.
    std::optional<int> code;
    for (int attempt = 0; attempt < 3 && !code; ++attempt) {
        x.X({"xdotool", "key", "--window", program.Window(), "alt+F4"});
        code = program.Process().WaitExit(milliseconds(4000));
    }
    ASSERT_TRUE(code.has_value()) << "the program did not end on close\n" << program.Log();
    EXPECT_EQ(*code, 0) << program.Log();
}

TEST(RealWindow, EditedLineShowsAsOffscreenAndSurvivesTheSystemMenu) {
    Scratch scratch;
    const int width = 1024, height = 768;

    const std::vector<Step> edit = {{Step::Type, "abcd"}, {Step::Key, "Left"},
                                    {Step::Key, "Left"},  {Step::Key, "Backspace"},
                                    {Step::Key, "End"},   {Step::Type, "hello world"}};
    std::vector<Step> clear = {{Step::Key, "Home"}};
    for (int i = 0; i < 14; ++i) clear.push_back({Step::Key, "Delete"});

    // The offscreen reference: the same keys, a grab after each stretch.
    const fs::path edited = scratch / "offscreen-edited.png", cleared = scratch / "offscreen-cleared.png";
    const Result ref = Offscreen(scratch, width, height)
                           .Play(DriveScript(edit) + "edit\nstate\ngrab " + edited.string() + "\n" +
                                 DriveScript(clear) + "edit\nstate\ngrab " + cleared.string() + "\n");
    ASSERT_EQ(ref.code, 0) << ref.out << ref.err;
    const auto answers = Lines(ref.out);
    // The editing rules: Backspace between b and c removes b, End goes back to the end.
    ASSERT_NE(std::find(answers.begin(), answers.end(), "edit: acdhello world"), answers.end()) << ref.out;
    ASSERT_NE(std::find(answers.begin(), answers.end(), "cursor: 15"), answers.end()) << ref.out;
    ASSERT_NE(std::find(answers.begin(), answers.end(), "edit: "), answers.end()) << ref.out;
    const auto states = States(ref.out);
    ASSERT_EQ(states.size(), 2u) << ref.out;
    const int cellWidth = std::stoi(states[0].at("CellWidth")),
              cellHeight = std::stoi(states[0].at("CellHeight"));
    const int clientHeight = std::stoi(states[0].at("ClientHeight"));
    const int inputRow = std::stoi(states[0].at("CursorRow"));
    const auto editedImage = LoadPng(edited.string()), clearedImage = LoadPng(cleared.string());
    ASSERT_TRUE(editedImage && clearedImage);
    const Rect editedMask = CursorMask(states[0].at("Cursor"), clientHeight);
    const Rect clearedMask = CursorMask(states[1].at("Cursor"), clientHeight);

    // The comparison means something only if the reference shows the line: 13 inked cells in columns 1..14.
    const auto refInk = CellInk(*editedImage, cellWidth, cellHeight, editedMask);
    int inked = 0;
    for (int c = 0; c < Columns; ++c)
        if (refInk[inputRow * Columns + c] >= 5) inked += c < 14 ? 1 : 100;
    ASSERT_EQ(inked, 13) << "the offscreen grab does not show the edited line on row " << inputRow;

    XSession x(scratch, width, height);
    START_PROGRAM(x, scratch, program);

    program.Play(edit);
    EXPECT_TRUE(ShowsAsOffscreen(program, *editedImage, cellWidth, cellHeight, editedMask))
        << "after the edit";
    if (const auto client = program.GrabClient()) {
        // Black console text on white, whatever the desktop's palette.
        EXPECT_LT(Darkest(*client), 64);
        EXPECT_GT(WhiteShare(*client), 0.9);
    }

    // F10, and a click on the menu button at the top left, open the system menu's pull-down, a
    // window of its own; Esc closes it and reaches neither the line (Esc would end it) nor the dialogue.
    const auto opensPullDown = [&](const std::function<void()>& open, const char* how) {
        const auto before = program.VisibleWindows();
        std::string popup;
        open();
        EXPECT_TRUE(WaitFor(
            [&] {
                for (const std::string& id : program.VisibleWindows())
                    if (!before.count(id)) popup = id;
                return !popup.empty();
            },
            milliseconds(5000)))
            << how << " opened no pull-down";
        if (popup.empty()) return;
        EXPECT_NE(x.X({"xwininfo", "-id", popup}).out.find("IsViewable"), std::string::npos);
        program.Play({{Step::Key, "Esc"}});
        EXPECT_TRUE(WaitFor([&] { return !program.VisibleWindows().count(popup); }, milliseconds(5000)))
            << "Esc left the pull-down open after " << how;
    };
    opensPullDown([&] { program.Play({{Step::Key, "F10"}}); }, "F10");
    opensPullDown(
        [&] {
            x.X({"xdotool", "mousemove", "--window", program.Window(), "10", "10", "click", "1"});
        },
        "a click on the menu button");
    ASSERT_TRUE(program.Process().Running()) << "the program ended while the menu was open\n"
                                             << program.Log();
    EXPECT_TRUE(WaitFor(
        [&] {
            return x.X({"xdotool", "getwindowfocus"}).out == program.Window() + "\n";
        },
        milliseconds(5000)))
        << "the main window did not get the focus back";
    EXPECT_TRUE(ShowsAsOffscreen(program, *editedImage, cellWidth, cellHeight, editedMask))
        << "after the menu";

    program.Play(clear);
    EXPECT_TRUE(ShowsAsOffscreen(program, *clearedImage, cellWidth, cellHeight, clearedMask))
        << "after Delete";

    // Nothing typed at the temperature prompt: the close ends the program.
    ExpectClosesWithZero(program, x);
}

// Keys that finish the line at the temperature prompt with a quit line.
struct QuitCase {
    const char* what;
    std::vector<Step> steps;
};

TEST(RealWindow, SaveAsWritesThePlotAndTheDisplayGoesOnWhateverTheChooserIsTyped) {
    Scratch scratch;
    XSession session(scratch, 1024, 768);
    START_PROGRAM(session, scratch, program);
    program.Play(
        {{Step::Type, "5000 300"}, {Step::Key, "Enter"}, {Step::Key, "Enter"}, {Step::Key, "Enter"}});
    // The plot as shown: its ink, cell by cell, before and after each chooser.
    std::vector<int> plot;
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto client = program.GrabClient();
            if (!client || WhiteShare(*client) > 0.995) return false;
            plot = CellInk(*client, 8, 8, {});
            return true;
        },
        milliseconds(8000)));
    const auto stillThePlot = [&] { return ClientInkComesTo(program, plot); };
    // Save As is the one item whose access key is S. The keys go to the main window once it has the focus
    // back from a chooser just closed; the search is asked again while it fails (xdotool ends with an X
    // error when a window it looks at goes away under it).
    const auto openChooser = [&] {
        WaitFor(
            [&] {
                return session.X({"xdotool", "getwindowfocus"}).out == program.Window() + "\n";
            },
            milliseconds(5000));
        program.Play({{Step::Key, "F10"}, {Step::Type, "s"}});
        return WaitFor(
            [&] {
                return session.X({"xdotool", "search", "--onlyvisible", "--name", "^Save Plot As$"}).Ok();
            },
            milliseconds(10000));
    };
    const std::string file = (scratch / "saved.pdf").string();
    ASSERT_TRUE(openChooser()) << program.Log();
    session.X({"xdotool", "type", "--delay", "20", "--", file});
    session.X({"xdotool", "key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return fs::exists(file); }, milliseconds(8000))) << program.Log();
    EXPECT_TRUE(stillThePlot()) << "the plot display ended with the chooser";
    const std::string text = support::Run({"pdftotext", file, "-"}).out;
    EXPECT_NE(text.find("Temperatures"), std::string::npos) << text;

    // Keys typed into the chooser, and Esc that cancels it, reach neither the program nor a file.
    ASSERT_TRUE(openChooser()) << program.Log();
    session.X({"xdotool", "type", "--delay", "20", "--", "qx"});
    session.X({"xdotool", "key", "Escape"});
    EXPECT_TRUE(WaitFor(
        [&] {
            return !session.X({"xdotool", "search", "--onlyvisible", "--name", "^Save Plot As$"}).Ok();
        },
        milliseconds(5000)));
    EXPECT_TRUE(stillThePlot()) << "a key typed into the chooser ended the plot display";
    EXPECT_EQ(std::vector<std::string>({"saved.pdf"}), [&] {
        std::vector<std::string> pdfs;
        for (const auto& e : fs::directory_iterator(scratch / ""))
            if (e.path().extension() == ".pdf") pdfs.push_back(e.path().filename());
        return pdfs;
    }());
    ExpectClosesWithZero(program, session);
}

TEST(RealWindow, PointerOverThePlotShowsATipBesideItAndNeverEndsTheDisplay) {
    Scratch scratch;
    XSession session(scratch, 1024, 768);
    START_PROGRAM(session, scratch, program);
    program.Play(
        {{Step::Type, "5000 300"}, {Step::Key, "Enter"}, {Step::Key, "Enter"}, {Step::Key, "Enter"}});
    std::vector<int> plot;
    std::optional<Rect> client;
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto window = program.GrabWindow();
            client = window ? FindClientArea(*window) : std::nullopt;
            if (!client) return false;
            const Image area = Crop(*window, *client);
            if (WhiteShare(area) > 0.995) return false;
            plot = CellInk(area, 8, 8, {});
            return true;
        },
        milliseconds(8000)));
    const auto stillThePlot = [&] { return ClientInkComesTo(program, plot); };
    // The window's own position on the screen, for where the pointer is.
    Rect window;
    for (const std::string& line : Lines(session.X({"xwininfo", "-id", program.Window()}).out)) {
        std::sscanf(line.c_str(), "  Absolute upper-left X: %d", &window.x);
        std::sscanf(line.c_str(), "  Absolute upper-left Y: %d", &window.y);
    }
    const auto pointAt = [&](int x, int y) {
        session.X({"xdotool", "mousemove", "--window", program.Window(), std::to_string(client->x + x),
                   std::to_string(client->y + y)});
    };
    const auto before = program.VisibleWindows();
    const auto tipWindow = [&] {
        for (const std::string& id : program.VisibleWindows())
            if (!before.count(id)) return id;
        return std::string();
    };

    // The middle of the client area lies in the plot area: a tip opens there, just below and right of the
    // pointer.
    const int px = client->w / 2, py = client->h / 2;
    pointAt(px, py);
    std::string tip;
    ASSERT_TRUE(WaitFor(
        [&] {
            tip = tipWindow();
            return !tip.empty();
        },
        milliseconds(5000)))
        << "no tip over the plot\n"
        << program.Log();
    Rect at;
    for (const std::string& line : Lines(session.X({"xwininfo", "-id", tip}).out)) {
        std::sscanf(line.c_str(), "  Absolute upper-left X: %d", &at.x);
        std::sscanf(line.c_str(), "  Absolute upper-left Y: %d", &at.y);
    }
    const int pointerX = window.x + client->x + px, pointerY = window.y + client->y + py;
    EXPECT_GE(at.x, pointerX - 4);
    EXPECT_LE(at.x, pointerX + 64);
    EXPECT_GE(at.y, pointerY - 4);
    EXPECT_LE(at.y, pointerY + 64);

    // The pointer leaves the plot area (the client's top left corner lies beside it): the tip goes. Back over
    // the plot it opens again, and a click there leaves the display as it is.
    pointAt(2, 2);
    EXPECT_TRUE(WaitFor([&] { return tipWindow().empty(); }, milliseconds(5000)))
        << "the tip stayed after the pointer left the plot area";
    pointAt(px, py);
    EXPECT_TRUE(WaitFor([&] { return !tipWindow().empty(); }, milliseconds(5000)))
        << "no tip the second time";
    session.X({"xdotool", "click", "1"});
    pointAt(2, 2);
    EXPECT_TRUE(WaitFor([&] { return tipWindow().empty(); }, milliseconds(5000)));
    EXPECT_TRUE(stillThePlot()) << "the pointer ended the plot display";
    ASSERT_TRUE(program.Process().Running()) << program.Log();
    // Any key still ends it.
    program.Play({{Step::Key, "Enter"}});
    EXPECT_TRUE(ClientInkComesTo(program, plot, false)) << "a key did not end the display";
    ExpectClosesWithZero(program, session);
}

TEST(RealWindow, KeysThatEndTheProgramAtThePrompt) {
    const QuitCase cases[] = {
        {"Esc empties and ends the line",
         {{Step::Type, "abcd"},
          {Step::Key, "Left"},
          {Step::Key, "Left"},
          {Step::Key, "Backspace"},
          {Step::Key, "End"},
          {Step::Key, "Esc"}}},
        {"Enter ends a line that begins with q", {{Step::Type, "q 5000"}, {Step::Key, "Enter"}}},
    };
    Scratch scratch;
    XSession x(scratch, 1024, 768);
    for (const QuitCase& c : cases) {
        SCOPED_TRACE(c.what);
        START_PROGRAM(x, scratch, program);
        program.Play(c.steps);
        const auto code = program.Process().WaitExit(milliseconds(10000));
        ASSERT_TRUE(code.has_value()) << "the program did not end\n" << program.Log();
        EXPECT_EQ(*code, 0) << program.Log();
    }
}

// The first window's client area is 80 cells by 25 rows of the cell chosen from the screen width, and the
// console font's descent below the last row.
struct ScreenCase {
    int width, height;  // the screen
    int clientWidth, clientHeight;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class RealWindowScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(RealWindowScreen, ClientAreaIsTwentyFiveRowsOfEightyCells) {
    const ScreenCase c = GetParam();
    Scratch scratch;
    XSession x(scratch, c.width, c.height);
    START_PROGRAM(x, scratch, program);

    // The X window holds the system-menu bar above the client area and nothing beside or below it.
    // Its width comes from the server: at 640 the window manager's border pushes the last column
    // off the screen, where a grab cannot see it.
    const auto windowSize = [&] {
        int w = 0, h = 0;
        for (const std::string& line : Lines(x.X({"xwininfo", "-id", program.Window()}).out)) {
            std::sscanf(line.c_str(), "  Width: %d", &w);
            std::sscanf(line.c_str(), "  Height: %d", &h);
        }
        return std::pair{w, h};
    };
    std::optional<Rect> client;
    WaitFor(
        [&] {
            const auto window = program.GrabWindow();
            client = window ? FindClientArea(*window) : std::nullopt;
            return client && client->h == c.clientHeight && windowSize().first == c.clientWidth;
        },
        milliseconds(8000));
    ASSERT_TRUE(client.has_value()) << "no white client area in the window";
    const auto [w, h] = windowSize();
    EXPECT_EQ(w, c.clientWidth);
    EXPECT_EQ(client->h, c.clientHeight);
    EXPECT_EQ(h - client->y, c.clientHeight);
    EXPECT_EQ(client->x, 0) << "the client area does not span the window";
    EXPECT_GT(client->y, 0) << "no system-menu bar above the client area";

    ExpectClosesWithZero(program, x);
}

INSTANTIATE_TEST_SUITE_P(Screens, RealWindowScreen,
                         ::testing::Values(ScreenCase{640, 480, 640, ShellClientHeight(12)},
                                           ScreenCase{800, 600, 640, ShellClientHeight(16)},
                                           ScreenCase{1024, 768, 720, ShellClientHeight(20)}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The whole frame, the window manager's title bar included, opens in the middle of the screen at
// every scale factor; the client area keeps its 80 × 25 cells.
struct PlacementCase {
    int width, height;  // the screen, in device pixels
    const char* scale;  // QT_SCALE_FACTOR
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " at " << c.scale;
}

class RealWindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(RealWindowPlacement, WholeFrameIsCentredOnTheScreen) {
    const PlacementCase c = GetParam();
    const double scale = std::stod(c.scale);
    Scratch scratch;
    XSession x(scratch, c.width, c.height);
    START_PROGRAM(x, scratch, program, Env{{"QT_SCALE_FACTOR", c.scale}});

    // What is left of the screen on either side of the frame, once the window manager has framed it.
    std::optional<Rect> frame;
    const auto centred = [&] {
        frame = program.Frame();
        if (!frame) return false;
        const int slack = static_cast<int>(std::ceil(2 * scale));
        const int left = frame->x, right = c.width - frame->x - frame->w;
        const int top = frame->y, bottom = c.height - frame->y - frame->h;
        return left >= 0 && right >= 0 && top >= 0 && bottom >= 0 && std::abs(left - right) <= slack &&
               std::abs(top - bottom) <= slack;
    };
    EXPECT_TRUE(WaitFor(centred, milliseconds(8000)))
        << "frame "
        << (frame ? std::to_string(frame->x) + "," + std::to_string(frame->y) + " " +
                        std::to_string(frame->w) + "x" + std::to_string(frame->h)
                  : std::string("unknown"))
        << " on a screen of " << c.width << "x" << c.height;

    // The client area still holds the shell's 80 × 25 cells of the logical screen's width.
    const auto window = program.GrabWindow();
    ASSERT_TRUE(window.has_value());
    const auto client = FindClientArea(*window);
    ASSERT_TRUE(client.has_value());
    const int logicalWidth = static_cast<int>(std::lround(c.width / scale));
    const int cellHeight = logicalWidth == 640 ? 12 : logicalWidth == 800 ? 16 : 20;
    EXPECT_NEAR(client->h, ShellClientHeight(cellHeight) * scale, 1.0);
    ExpectClosesWithZero(program, x);
}

INSTANTIATE_TEST_SUITE_P(Scales, RealWindowPlacement,
                         ::testing::Values(PlacementCase{1024, 768, "1"}, PlacementCase{1920, 1080, "2"},
                                           PlacementCase{1280, 1024, "1.5"}),
                         [](const auto& info) {
                             std::string scale = info.param.scale;
                             std::replace(scale.begin(), scale.end(), '.', '_');
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "_at_" + scale;
                         });

// The system menu follows the window's state whoever changes it, the menu or the window manager:
// keyboard navigation passes over disabled items, so the same keys choose different commands.
TEST(RealWindow, SystemMenuFollowsTheWindowState) {
    Scratch scratch;
    const int width = 1024, height = 768;
    XSession x(scratch, width, height);
    START_PROGRAM(x, scratch, program);
    const auto frameWidth = [&] {
        const auto f = program.Frame();
        return f ? f->w : 0;
    };
    const int normalWidth = frameWidth();
    ASSERT_GT(normalWidth, 0);
    ASSERT_LT(normalWidth, width);
    const auto choose = [&](int downs) {
        std::vector<Step> keys = {{Step::Key, "F10"}};
        for (int i = 0; i < downs; ++i) keys.push_back({Step::Key, "Down"});
        keys.push_back({Step::Key, "Enter"});
        // The pull-down takes keys once it is open.
        const auto before = program.VisibleWindows();
        program.Play({keys.front()});
        WaitFor([&] { return program.VisibleWindows().size() > before.size(); }, milliseconds(5000));
        program.Play({keys.begin() + 1, keys.end()});
    };

    // Normal: Restore is passed over, so the second item down is Maximize.
    choose(2);
    EXPECT_TRUE(WaitFor([&] { return frameWidth() == width; }, milliseconds(5000)))
        << "not maximized: frame " << frameWidth() << " wide";
    // Maximized: Restore is the first item.
    choose(1);
    EXPECT_TRUE(WaitFor([&] { return frameWidth() == normalWidth; }, milliseconds(5000)))
        << "not restored: frame " << frameWidth() << " wide";

    // The window manager maximizes it (a double click on its title bar).
    const auto f = program.Frame();
    ASSERT_TRUE(f.has_value());
    x.X({"xdotool", "mousemove", std::to_string(f->x + f->w / 2), std::to_string(f->y + 8), "click",
         "--repeat", "2", "--delay", "100", "1"});
    EXPECT_TRUE(WaitFor([&] { return frameWidth() == width; }, milliseconds(5000)))
        << "the window manager did not maximize the window";
    ASSERT_TRUE(program.Focus());
    // Maximize is passed over now: the third item down is Close, which ends the program at its prompt.
    choose(3);
    const auto code = program.Process().WaitExit(milliseconds(10000));
    ASSERT_TRUE(code.has_value()) << "Close did not end the program\n" << program.Log();
    EXPECT_EQ(*code, 0) << program.Log();
}

// The same cell offscreen, where the comparison above takes its reference from.
TEST(OffscreenScreen, CellFollowsTheScreenWidth) {
    struct Case {
        int width;
        int cellHeight, cellWidth;
    };
    // Only the exact widths 640 and 800 get the smaller cells.
    const Case cases[] = {{640, 12, 8}, {800, 16, 8}, {1024, 20, 9}, {639, 20, 9}, {801, 20, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE("screen " + std::to_string(c.width) + " wide");
        Scratch scratch;
        const Result r = Offscreen(scratch, c.width, 768).Play("state\n");
        ASSERT_EQ(r.code, 0) << r.err;
        const auto states = States(r.out);
        ASSERT_FALSE(states.empty()) << r.out;
        EXPECT_EQ(states[0].at("ScreenWidth"), std::to_string(c.width));
        EXPECT_EQ(states[0].at("CellHeight"), std::to_string(c.cellHeight));
        EXPECT_EQ(states[0].at("CellWidth"), std::to_string(c.cellWidth));
        if (Columns * c.cellWidth <= c.width) {
            EXPECT_EQ(states[0].at("ClientWidth"), std::to_string(Columns * c.cellWidth));
            EXPECT_EQ(states[0].at("ClientHeight"), std::to_string(ShellClientHeight(c.cellHeight)));
        }
    }
}

}  // namespace
