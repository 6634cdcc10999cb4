// Figures to keep in view: a keystroke's echo (an insert at column 1 of an 80-character line, or the
// Backspace that takes that first character out again) under 0.05 ms; 25 full rows repainted on a 1920×1080
// client under 2.5 ms; a ten-temperature line parsed, converted and reported under 50 µs. Everything runs in
// the program's own main window on Qt's offscreen platform, with a 1920×1080 screen so the console takes the
// cell a full-HD desktop gives (20 × 9 pels).

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Program.h"
#include "app/TemperatureDialog.h"
#include "app/WindowProc.h"
#include "console/Console.h"
#include "console/LineInput.h"
#include "core/base/Core.h"
#include "core/win/Queue.h"
#include "numerics/NumberText.h"
#include "numerics/Radiation.h"
#include "pm/pm.h"
#include "qt/QtBackend.h"
#include "qt/Runtime.h"
#include "shared/Shared.h"
#include "testing/QtDriver.h"

namespace {

namespace t = platform::testing;

constexpr int ShellWidth = 720, ShellHeight = 500;  // the shell's client at a 1920-pel screen

// An 80-character line of printable text, varied so no glyph run is trivially repeated.
std::string Line80(int seed) {
    std::string s;
    for (int i = 0; i < 80; ++i) s.push_back(static_cast<char>('!' + (i * 7 + seed * 13) % 94));
    return s;
}

bool HasWindow() {
    auto* backend = platform::qt::Installed();
    auto* client = backend ? backend->Client(ClientWindow) : nullptr;
    return client && client->Device();
}

// Hands the loop what Qt and the core hold (WM_SIZE, the paint a resize asks for) as the program's loop
// would.
void Drain() {
    t::Settle();
    while (!platform::core::QueueEmpty() || platform::core::PaintPending()) {
        if (!WinGetMsg(AnchorBlock, &QueueMessage, NULLHANDLE, 0, 0)) break;
        WinDispatchMsg(AnchorBlock, &QueueMessage);
    }
}

void SizeClient(int w, int h) {
    t::Resize(w, h);
    Drain();
}

// The program's start-up up to its first dialogue cycle; false when no window came up.
bool StartProgram() {
    try {
        StartUp();
    } catch (const platform::ProcessExit&) {
        return false;
    }
    CycleStart();
    Drain();
    return HasWindow();
}

// The three prompt lines, then the input row opened as ReadLine opens it.
void OpenInputRow() {
    CycleStart();
    WriteLine("Temperatures are assumed Kelvin unless followed immediately");
    WriteLine("  by C or F for Celsius or Fahrenheit.");
    WriteLine("Enter list of temperatures to be shown, (up to 10), or blank line to quit.");
    TextPos = POINTL{0, ClientHeight - CellHeight * (CursorRow + 1)};
    EditText = "";
    EditPos = 0;
    EditLength = 0;
    LineDone = false;
    InputActive = true;
    WinCreateCursor(ClientWindow, 0, TextPos.y - 2, CellWidth, 0, CURSOR_FLASH, nullptr);
    WinShowCursor(ClientWindow, TRUE);
    CursorShown = true;
}

void CloseInputRow() {
    WinDestroyCursor(ClientWindow);
    CursorShown = false;
    InputActive = false;
    Drain();
}

// An 80-character line typed so far, the cursor in the given 1-based column.
void SetLine(const String255& line, int column) {
    EditText = line;
    EditLength = 80;
    EditPos = static_cast<std::int16_t>(column - 1);
    CursorCol = static_cast<std::int16_t>(column);
    LineDone = false;
}

// What a key press carries (see the key map): the flags, repeat count 1 and X11 scan code; the character and
// the virtual key.
MPARAM CharMp1(USHORT flags, UCHAR scan) { return MPFROMSH2CH(flags, 1, scan); }

enum class Edit { Insert, Backspace };

void Keystroke(benchmark::State& state, Edit edit, bool queued) {
    // Queued keys run at the window size given; the others in the shell's client.
    const int w = queued ? static_cast<int>(state.range(0)) : ShellWidth;
    const int h = queued ? static_cast<int>(state.range(1)) : ShellHeight;
    SizeClient(w, h);
    if (ClientWidth != w || ClientHeight != h) {
        state.SkipWithError("the client did not take the size asked for");
        return;
    }
    OpenInputRow();
    InsertMode = edit == Edit::Insert;
    const String255 line(Line80(0));
    const int column = edit == Edit::Insert ? 1 : 2;  // Backspace takes out the first character
    const MPARAM mp1 = edit == Edit::Insert ? CharMp1(KC_SCANCODE | KC_CHAR, 53)
                                            : CharMp1(KC_SCANCODE | KC_VIRTUALKEY | KC_CHAR, 22);
    const MPARAM mp2 = edit == Edit::Insert ? MPFROM2SHORT('x', 0) : MPFROM2SHORT(0x08, VK_BACKSPACE);
    for (auto _ : state) {
        state.PauseTiming();
        SetLine(line, column);
        state.ResumeTiming();
        if (queued) {
            // The path a real press takes once the widget has posted it: ReadLine's take and dispatch, with
            // the Qt events pending since the last key (the flush of what the last key drew) pumped on the
            // way.
            platform::core::Post(ClientWindow, WM_CHAR, mp1, mp2);
            WinGetMsg(AnchorBlock, &QueueMessage, NULLHANDLE, 0, 0);
            WinDispatchMsg(AnchorBlock, &QueueMessage);
        } else {
            WinSendMsg(ClientWindow, WM_CHAR, mp1, mp2);
        }
    }
    std::string expect = line.Str();
    if (edit == Edit::Insert)
        expect.insert(expect.begin(), 'x');
    else
        expect.erase(0, 1);
    if (EditText.Str() != expect || CursorCol != (edit == Edit::Insert ? 2 : 1))
        state.SkipWithError("the key did not edit the line as expected");
    CloseInputRow();
    InsertMode = false;
}

void BM_KeyInsertAtColumn1(benchmark::State& state) { Keystroke(state, Edit::Insert, false); }
void BM_KeyBackspaceAtColumn2(benchmark::State& state) { Keystroke(state, Edit::Backspace, false); }
void BM_KeyInsertAtColumn1Queued(benchmark::State& state) { Keystroke(state, Edit::Insert, true); }
void BM_KeyBackspaceAtColumn2Queued(benchmark::State& state) { Keystroke(state, Edit::Backspace, true); }

// 25 full rows with the cursor on the input row, as a resize while the prompt waits finds them.
void BM_ConsoleRepaint(benchmark::State& state) {
    SizeClient(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (ClientWidth != state.range(0) || ClientHeight != state.range(1)) {
        state.SkipWithError("the client did not take the size asked for");
        return;
    }
    OpenInputRow();
    for (int r = 0; r < ScreenRows; ++r) ScreenLines[r] = String255(Line80(r));
    for (auto _ : state) {
        ConsoleRepaint();
    }
    CloseInputRow();
}

// The dialogue's steps after ReadLine: trim, the empty line, then parse, convert and report.
void ParseAndReport(const String255& line) {
    InputLine = TrimSpaces(line);
    WriteLine("");
    ReportTemperatures();
}

// Drawn into the window's image, or (Draw false) into a 1 × 1 image, which leaves
// the screen buffer's share of the cost: the parse, the conversion and the texts.
template <bool Draw>
void BM_TemperatureLineReport(benchmark::State& state) {
    if (Draw)
        SizeClient(ShellWidth, ShellHeight);
    else
        SizeClient(0, 0);
    CycleStart();
    const String255 line = "5000 300 100C 98.6 F 2.7 5 50000 0.001 10 31999";
    for (auto _ : state) {
        state.PauseTiming();
        // What the cycle's start and the three prompts leave: empty slots in kelvin, the input on row 3.
        for (int i = 0; i < TempSlots; ++i) {
            KelvinTemps[i] = EnteredTemps[i] = 0;
            TempUnits[i] = 'K';
        }
        CursorRow = 4;
        CursorCol = 1;
        state.ResumeTiming();
        ParseAndReport(line);
    }
    if (TempUnits[2] != 'C' || TempUnits[3] != 'F' || KelvinTemps[9] != 31999.0f || CursorRow != 15 ||
        ScreenLines[5].Empty())
        state.SkipWithError("the line was not reported as the dialogue reports it");
}

BENCHMARK(BM_KeyInsertAtColumn1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyBackspaceAtColumn2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyInsertAtColumn1Queued)
    ->Args({ShellWidth, ShellHeight})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyBackspaceAtColumn2Queued)
    ->Args({ShellWidth, ShellHeight})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConsoleRepaint)
    ->Args({1920, 1080})
    ->Args({ShellWidth, ShellHeight})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemperatureLineReport<true>)->Name("BM_TemperatureLineReport")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TemperatureLineReport<false>)
    ->Name("BM_TemperatureLineReportBufferOnly")
    ->Unit(benchmark::kMicrosecond);

// A full-HD screen for the offscreen platform, so the console cell and the shell size are a desktop's.
std::string ScreenConfig() {
    char path[] = "/tmp/veltra-bench-screen-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return {};
    const std::string json = R"({"screens":[{"name":"S","x":0,"y":0,"width":1920,"height":1080}]})";
    bool ok = write(fd, json.data(), json.size()) == static_cast<ssize_t>(json.size());
    close(fd);
    return ok ? path : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    // Before Qt starts: the offscreen platform needs no display.
    const std::string config = ScreenConfig();
    std::string platformSpec = config.empty() ? "offscreen" : "offscreen:configfile=" + config;
    setenv("QT_QPA_PLATFORM", platformSpec.c_str(), 1);
    platform::qt::InstallBackend();
    bool started = StartProgram();
    if (!config.empty()) std::remove(config.c_str());
    if (!started) {
        std::fputs("console_bench: the main window did not come up\n", stderr);
        WinTerminate(AnchorBlock);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // As the program shuts down: the windows and Qt go before static destruction would take them in any
    // order.
    WinReleasePS(ClientPS);
    WinDestroyWindow(FrameWindow);
    WinDestroyMsgQueue(MessageQueue);
    WinTerminate(AnchorBlock);
    return 0;
}
