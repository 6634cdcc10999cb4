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
// What a character of pasted or piped text enters as typing would: a tab a blank (a row copied from a
// spreadsheet separates its cells with tabs), another control code (and Delete's 0x7F) nothing (0).
char TypedChar(char c);
