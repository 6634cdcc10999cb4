#pragma once
// Line input on the console's current row: ReadLine's message loop, the line editor (with the recall of
// earlier lines), TrimSpaces.

#include <cstdint>

#include "console/LineHistory.h"
#include "numerics/Text.h"
#include "pm/pm.h"

extern String255 EditText;
extern std::int16_t EditPos;
extern std::int16_t EditLength;
extern bool InsertMode;

// recall: the earlier lines of the prompt that Up and Down bring back, which keeps the line read; none at a
// prompt whose lines are not recalled.
void ReadLine(String255& text, LineHistory* recall = nullptr);
void ConsoleKey(MPARAM mp1, MPARAM mp2);
String255 TrimSpaces(String255 text);
// What a character of pasted or piped text enters as typing would: a tab a blank (a row copied from a
// spreadsheet separates its cells with tabs), another control code (and Delete's 0x7F) nothing (0).
char TypedChar(char c);

// Draws the line being edited on the input row (at TextPos.y) from column 1 and moves the cursor to its
// column there: a repaint brings back what the user typed, where it was.
void EchoLine();
