#pragma once
// The core's own state and the entry points a backend and a test driver use.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pm/types.h"

namespace platform {

// Thrown by DosExit, caught by the process entry: shutdown unwinds, never exits inside a loop.
struct ProcessExit {
    int code;
};

struct MenuItemModel {
    USHORT style = 0;
    USHORT attribute = 0;
    USHORT id = 0;
    HWND subMenu = NULLHANDLE;
    ULONG handle = 0;
    std::string text;
};

// A cursor width or height of 0 means the system's nominal thickness, in pels.
constexpr LONG NominalCursorThickness = 2;

struct CursorModel {
    bool exists = false;
    bool shown = false;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    ULONG flags = 0;
};

enum class WindowKind { Frame, Client, Menu };

struct Window {
    HWND handle = NULLHANDLE;
    WindowKind kind = WindowKind::Client;
    HWND parent = NULLHANDLE;
    HWND frame = NULLHANDLE;  // the frame this window belongs to
    ULONG id = 0;
    std::string className;
    PFNWP proc = nullptr;
    ULONG classStyle = 0;
    std::string text;
    bool invalid = false;
    LONG cx = 0, cy = 0;
    CursorModel cursor;
    std::vector<MenuItemModel> items;  // menus only
    HWND sysMenu = NULLHANDLE;          // frames only
    HWND client = NULLHANDLE;           // frames only
};

// Messages sent to a menu window.
MRESULT MenuProc(Window& menu, ULONG msg, MPARAM mp1, MPARAM mp2);

namespace core {

Window* FindWindow(HWND hwnd);
// The first frame's client window, the program's main window.
HWND MainClient();
HWND MainFrame();

// Backend → core.
void ClientResized(HWND client, LONG cx, LONG cy);  // sends WM_SIZE, invalidates under CS_SIZEREDRAW
void Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void CloseRequested(HWND frame);                    // the window manager's close
void MenuItemChosen(HWND frame, USHORT id);         // a click on a pull-down item
bool PaintPending();
bool QueueEmpty();
const std::deque<QMSG>& Queue();

// The pull-down of a frame's system menu (its one top-level item's submenu).
Window* SysSubMenu(HWND frame);

// A test driver gets control whenever the running loop has nothing to take.
using IdleHook = std::function<void()>;
void SetIdleHook(IdleHook hook);
bool InMessageBox();
// The open message box's caption and text as the program gave them (code page 437); empty when none.
const std::string& MessageBoxCaption();
const std::string& MessageBoxText();

// Cells of fixed-pitch text drawn since the last erase, per window: baseline y → column → character.
using ShownCells = std::map<LONG, std::map<LONG, unsigned char>>;
const ShownCells& Shown(HWND hwnd);
void NoteFixedText(HWND hwnd, LONG baseline, LONG firstColumn, const std::string& text);
void ClearShown(HWND hwnd);

}  // namespace core
}  // namespace platform
