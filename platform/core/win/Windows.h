#pragma once
// The core's records of windows, one kind each: frames, their clients and their menus.

#include <string>
#include <vector>

#include "core/win/UpdateRegion.h"
#include "pm/types.h"

namespace platform {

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

struct FrameRecord {
    HWND handle = NULLHANDLE;
    std::string text;
    HWND sysMenu = NULLHANDLE;
    HWND client = NULLHANDLE;
};

struct ClientRecord {
    HWND handle = NULLHANDLE;
    HWND frame = NULLHANDLE;
    std::string className;
    PFNWP proc = nullptr;
    ULONG classStyle = 0;
    UpdateRegion update;  // what the next WM_PAINT repaints
    LONG cx = 0, cy = 0;
    CursorModel cursor;
};

struct MenuRecord {
    HWND handle = NULLHANDLE;
    HWND parent = NULLHANDLE;
    HWND frame = NULLHANDLE;  // the frame the menu belongs to
    ULONG id = 0;
    std::vector<MenuItemModel> items;
};

namespace core {

FrameRecord* FindFrame(HWND hwnd);
ClientRecord* FindClient(HWND hwnd);
MenuRecord* FindMenu(HWND hwnd);
// Every client window, in the order they were made.
std::vector<ClientRecord*> Clients();
// The pull-down of a frame's system menu (its one top-level item's submenu).
MenuRecord* SysSubMenu(HWND frame);

}  // namespace core

// Messages sent to a menu window.
MRESULT MenuProc(MenuRecord& menu, ULONG msg, MPARAM mp1, MPARAM mp2);
// Tells the backend what a frame's system menu holds now.
void ShowMenu(HWND frame);
enum class FrameState;
// Disables the system commands that do nothing in this state (Restore when normal, Maximize when
// maximized), enables the others, and shows the menu.
void MatchFrameState(HWND frame, FrameState state);

}  // namespace platform
