#pragma once
// The driver engine on the Qt backend: what a test driver does as a user would (keys,
// resizing, closing, the menu) and what only the backend has (the image). No Qt types here.

#include <string>

namespace platform::testing {

// A press or release of a named key (Enter, Esc, F1 … or one UTF-8 character); false for an unknown name.
// A modifier (Shift, Ctrl, Alt) pressed stays held until its release: the key events between carry it.
bool Key(const std::string& name, bool press, bool autoRepeat = false);
// One press carrying the character's text, or its release, which carries none.
void Character(char32_t ch, bool press);
// The client area becomes w × h pels.
void Resize(int w, int h);
// The window manager moves the main window's frame to x, y (screen coordinates), onto whichever
// screen holds that point.
void Move(int x, int y);
// The mouse pointer moves to the main window's client pel x, y (from the bottom left) and rests there.
void Point(int x, int y);
// The text of the tooltip shown (UTF-8, lines separated by '\n'); false when none is.
bool Tooltip(std::string& text);
// The window manager's close request for the main window.
void Close();
// Opens the system menu's pull-down and clicks the item: a disabled one cannot be triggered.
void ChooseMenuItem(unsigned id);
// Writes the client area's image (no cursor overlay) as PNG; w and h are its device pixels.
bool Grab(const std::string& file, int& w, int& h);
// While a file chooser is open: the user picks the file (typed whole) and confirms, or with an empty
// name cancels; false when none is open.
bool AnswerFileChooser(const std::string& file);
// The clipboard's text becomes this (UTF-8).
void SetClipboard(const std::string& text);
// Lets Qt deliver whatever is pending.
void Settle();

}  // namespace platform::testing
