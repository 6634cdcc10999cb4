#pragma once
// Line input on the console's current row: ReadLine's message loop, the line editor, TrimSpaces.

#include <cstdint>

#include "numerics/Text.h"
#include "pm/pm.h"

extern String255 EditText;
extern std::int16_t EditPos;
extern std::int16_t EditLength;
extern bool InsertMode;

void ReadLine(String255& text);
void ConsoleKey(MPARAM mp1, MPARAM mp2);
String255 TrimSpaces(String255 text);

// Draws the line being edited on the input row (at TextPos.y) from column 1 and moves the cursor to its
// column there: a repaint brings back what the user typed, where it was.
void EchoLine();
