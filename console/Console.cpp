/*
 * Draws text rows in the client area and keeps each written line in ScreenLines, from which
 * ConsoleRepaint redraws them after an erase. ConsoleSelectCell has to run before ConsoleInit,
 * which builds the font from the cell size chosen there. WriteLine and ReadLine share CursorRow,
 * the row the next line goes to, and TextPos, the current drawing position.
 */
#include "console/Console.h"

#include <cstring>

#include "console/LineInput.h"
#include "shared/Shared.h"

String255 ScreenLines[ScreenRows];
std::int16_t CursorRow = 0;
std::int16_t CursorCol = 1;
POINTL TextPos{0, 0};
std::int16_t ScreenWidth = 0;
std::int16_t CellHeight = 0;
std::int16_t CellWidth = 0;
FATTRS ConsoleFontAttrs{};
FONTMETRICS ConsoleMetrics{};

namespace {
constexpr LONG ConsoleFontId = 2;
}

// Presentation Manager's y grows upward from the bottom edge: with a client height of 300 and
// 12-pel cells, row 0 lies at 288 and row 24 at 0.
LONG RowBaseline(int row) { return ClientHeight - CellHeight * (row + 1); }

void ConsoleSelectCell() {
    ScreenWidth = static_cast<std::int16_t>(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    if (ScreenWidth == 640) {
        CellHeight = 12;
        CellWidth = 8;
    } else if (ScreenWidth == 800) {
        CellHeight = 16;
        CellWidth = 8;
    } else {
        CellHeight = 20;
        CellWidth = 9;
    }
}

void ConsoleInit() {
    ConsoleClear();
    TextMode = true;
    CursorShown = false;
    ConsoleFontAttrs = FATTRS{};
    ConsoleFontAttrs.usRecordLength = sizeof(FATTRS);
    std::strcpy(ConsoleFontAttrs.szFacename, "System Monospaced");
    ConsoleFontAttrs.lMaxBaselineExt = CellHeight;
    ConsoleFontAttrs.lAveCharWidth = CellWidth;
    ConsoleFontAttrs.fsFontUse = FATTR_FONTUSE_NOMIX;
    GpiCreateLogFont(ClientPS, nullptr, ConsoleFontId, &ConsoleFontAttrs);
    GpiSetCharSet(ClientPS, ConsoleFontId);
}

void ConsoleClear() {
    GpiErase(ClientPS);
    for (auto& row : ScreenLines) row = "";
    CursorRow = 0;
    CursorCol = 1;
}

void WriteLine(String255 text) {
    ScreenLines[CursorRow] = text;
    if (!text.Empty()) {
        TextPos = POINTL{0, RowBaseline(CursorRow)};
        GpiCharStringAt(ClientPS, &TextPos, static_cast<LONG>(text.Length()), text.Chars());
    }
    // Nothing scrolls: on row 24 the cursor stays, and a further line takes that row's place in
    // the buffer.
    if (CursorRow < ScreenRows - 1) ++CursorRow;
    CursorCol = 1;
}

void ConsoleRepaint() {
    GpiErase(ClientPS);
    TextPos = POINTL{0, ClientHeight - CellHeight};
    for (const auto& row : ScreenLines) {
        if (!row.Empty()) GpiCharStringAt(ClientPS, &TextPos, static_cast<LONG>(row.Length()), row.Chars());
        TextPos.y -= CellHeight;
    }
    // The line being typed is drawn again over its row (which may hold a written line, on row 24) and the
    // cursor goes back to it under the new client height: what the screen shows is the line Enter delivers.
    if (CursorShown) {
        // The loop leaves TextPos below the last row, and EchoLine draws at TextPos.y.
        TextPos.y = RowBaseline(CursorRow);
        EchoLine();
        WinShowCursor(ClientWindow, TRUE);
    }
}
