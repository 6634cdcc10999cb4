#pragma once
// The 25-row text console drawn into the client area: screen buffer, line output, repaint.

#include <cstdint>

#include "numerics/Text.h"
#include "pm/pm.h"

constexpr int ScreenRows = 25;

extern String255 ScreenLines[ScreenRows];
extern std::int16_t CursorRow;
extern std::int16_t CursorCol;
extern POINTL TextPos;
extern std::int16_t ScreenWidth;
extern std::int16_t CellHeight;
extern std::int16_t CellWidth;
extern FATTRS ConsoleFontAttrs;
extern FONTMETRICS ConsoleMetrics;

void ConsoleSelectCell();
void ConsoleInit();
void ConsoleClear();
void WriteLine(String255 text);
void ConsoleRepaint();

// The baseline of row r, anchored to the top of the client area.
LONG RowBaseline(int row);
