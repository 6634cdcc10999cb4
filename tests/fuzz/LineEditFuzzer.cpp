// ConsoleKey on arbitrary WM_CHAR sequences, line after line through ReadLine, with a small model of the line
// editor beside it: after every event the line, its length, the cursor's column, position and shape, the
// insert mode and the cells drawn on the input row must be the model's, and the line ReadLine delivers
// must be the model's line.
//
// Input: a sequence of events. A byte 00xxxxxx is followed by eight bytes, the message's two parameters
// as they are (any flags, any codes, upper halves included); 01xxxxxx and the next byte are a character
// press with that code; 10xxxxxx / 11xxxxxx are a press / release of one of the editor's virtual keys.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "app/Program.h"
#include "app/TemperatureDialog.h"
#include "console/Console.h"
#include "console/LineInput.h"
#include "platform/core/base/Backend.h"
#include "platform/core/base/Core.h"
#include "platform/core/win/Queue.h"
#include "platform/core/win/Windows.h"
#include "pm/win.h"
#include "shared/Shared.h"
#include "tests/fuzz/Headless.h"
#include "tests/support/EditorModel.h"

namespace {

constexpr USHORT EditorKeys[] = {VK_ESC, VK_END, VK_HOME,    VK_LEFT,      VK_RIGHT, VK_INSERT, VK_DELETE,
                                 VK_UP,  VK_TAB, VK_NEWLINE, VK_BACKSPACE, VK_SHIFT, VK_F1};

using Cells = model::Editor::Cells;
constexpr std::size_t Longest = model::Editor::Longest;

model::Editor editor;
String255 screenBefore[ScreenRows];
LONG baseline = 0;
const std::uint8_t* input = nullptr;
std::size_t inputSize = 0, at = 0;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s (line \"%s\", model position %zu, EditPos %d)\n", what, editor.line.c_str(),
                 editor.pos, EditPos);
    std::abort();
}

// The cells the fixed-pitch text leaves in the input row.
Cells ShownRow() {
    const platform::testing::Cells* shown = fuzz::InstallObserver().Shown(ClientWindow);
    if (!shown) return {};
    auto it = shown->find(baseline);
    return it == shown->end() ? Cells{} : it->second;
}

void Check() {
    if (EditPos < 0 || EditPos > EditLength || EditLength > static_cast<std::int16_t>(Longest))
        Fail("EditPos <= EditLength <= 255 broken");
    if (EditText.Length() != static_cast<std::size_t>(EditLength))
        Fail("EditText's length is not EditLength");
    if (EditText.Str() != editor.line) Fail("the line differs from the model's");
    if (static_cast<std::size_t>(EditPos) != editor.pos) Fail("the cursor stands elsewhere than the model's");
    if (CursorCol != EditPos + 1) Fail("CursorCol is not EditPos + 1");
    if (InsertMode != editor.insert) Fail("the insert mode differs from the model's");
    if (LineDone || !InputActive || !CursorShown) Fail("the line ended without the model's finishing event");
    const platform::CursorShape* c = fuzz::InstallObserver().Cursor(ClientWindow);
    const LONG pitch = ConsoleMetrics.lAveCharWidth;
    if (!c || !c->exists || !c->shown) Fail("no cursor shown during input");
    if (c->x != static_cast<LONG>(editor.pos) * pitch || c->y != baseline - 2)
        Fail("the cursor is drawn away from the edit position");
    // The cursor is told with its drawn size: a width or height of 0 is the nominal thickness.
    auto drawn = [](LONG v) { return v > 0 ? v : platform::NominalCursorThickness; };
    if (c->cx != drawn(editor.cursorWidth) || c->cy != drawn(editor.cursorHeight))
        Fail("the cursor's shape differs from the model's");
    if (ShownRow() != editor.row) Fail("the row shows other cells than the model's");
    for (int r = 0; r < ScreenRows; ++r)
        if (!(ScreenLines[r] == screenBefore[r])) Fail("typing changed the screen buffer");
}

std::uint8_t Next() { return at < inputSize ? input[at++] : 0; }
ULONG Next32() {
    ULONG v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<ULONG>(Next()) << (8 * i);
    return v;
}

void Feed() {
    Check();
    if (at >= inputSize) {
        // The input is used up: the window is closed, which ends the line as it stands.
        platform::core::Post(NULLHANDLE, WM_QUIT, nullptr, nullptr);
        return;
    }
    const std::uint8_t b = Next();
    ULONG mp1 = 0, mp2 = 0;
    switch (b >> 6) {
        case 0:
            mp1 = Next32();
            mp2 = Next32();
            break;
        case 1:
            mp1 = KC_CHAR | KC_SCANCODE | (1u << 16);
            mp2 = Next();
            break;
        default: {
            USHORT key = EditorKeys[(b & 0x3F) % (sizeof EditorKeys / sizeof EditorKeys[0])];
            mp1 = KC_VIRTUALKEY | KC_SCANCODE | ((b >> 6) == 3 ? KC_KEYUP : 0) | (1u << 16);
            mp2 = static_cast<ULONG>(key) << 16;
            break;
        }
    }
    editor.Event(mp1, mp2, ConsoleMetrics.lAveCharWidth);
    platform::core::Post(ClientWindow, WM_CHAR, MPFROMLONG(mp1), MPFROMLONG(mp2));
}

void DispatchPaints() {
    QMSG m{};
    while (platform::core::PaintPending() && WinGetMsg(AnchorBlock, &m, NULLHANDLE, 0, 0))
        WinDispatchMsg(AnchorBlock, &m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = [] {
        fuzz::InstallObserver(Feed);
        StartUp();
        platform::core::Events().ClientResized(ClientWindow, 640, 400);
        CycleStart();
        return true;
    }();
    (void)started;
    input = data;
    inputSize = size;
    at = 0;
    InsertMode = false;
    editor.insert = false;
    ConsoleClear();
    WriteLine("Enter list of temperatures to be shown, (up to 10), or blank line to quit.");
    DispatchPaints();
    do {
        for (int r = 0; r < ScreenRows; ++r) screenBefore[r] = ScreenLines[r];
        baseline = RowBaseline(CursorRow);
        editor.Begin(ShownRow(), CellWidth);
        String255 text;
        ReadLine(text);
        // The line ends at the model's finishing event, or when the input is used up.
        if (!editor.done && at < inputSize) Fail("the line ended before its finishing event");
        if (text.Str() != editor.line) Fail("ReadLine delivers another line than the model's");
        if (InputActive || CursorShown) Fail("input still active after the line");
        const platform::CursorShape* c = fuzz::InstallObserver().Cursor(ClientWindow);
        if (!c || c->exists) Fail("the cursor outlives the line");
    } while (at < inputSize);
    return 0;
}
