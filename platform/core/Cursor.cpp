// The text cursor: the core keeps where it is; the backend draws it over the image.

#include "core/Backend.h"
#include "core/Core.h"
#include "pm/win.h"

using namespace platform;

BOOL WinCreateCursor(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy, ULONG fs, const RECTL*) {
    Window* w = core::FindWindow(hwnd);
    if (!w) return FALSE;
    CursorModel& c = w->cursor;
    if (fs & CURSOR_SETPOS) {
        if (!c.exists) return FALSE;
        c.x = x;
        c.y = y;
    } else {
        c.exists = true;
        c.shown = false;  // a new cursor starts hidden, as the legacy system does
        c.x = x;
        c.y = y;
        c.cx = cx;
        c.cy = cy;
        c.flags = fs;
    }
    GetBackend().CursorChanged(hwnd);
    return TRUE;
}

BOOL WinShowCursor(HWND hwnd, BOOL show) {
    Window* w = core::FindWindow(hwnd);
    if (!w || !w->cursor.exists) return FALSE;
    w->cursor.shown = show != FALSE;
    GetBackend().CursorChanged(hwnd);
    return TRUE;
}

BOOL WinDestroyCursor(HWND hwnd) {
    Window* w = core::FindWindow(hwnd);
    if (!w || !w->cursor.exists) return FALSE;
    w->cursor = CursorModel{};
    GetBackend().CursorChanged(hwnd);
    return TRUE;
}
