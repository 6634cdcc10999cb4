// The text cursor: the core keeps where it is and tells the backend, which draws it over the image.

#include "core/base/Backend.h"
#include "core/win/Windows.h"
#include "pm/win.h"

using namespace platform;

namespace {

void ShowCursorOf(const ClientRecord& c) {
    const CursorModel& m = c.cursor;
    CursorShape shape;
    shape.exists = m.exists;
    shape.shown = m.shown;
    shape.flashing = (m.flags & CURSOR_FLASH) != 0;
    shape.x = m.x;
    shape.y = m.y;
    shape.cx = m.cx > 0 ? m.cx : NominalCursorThickness;
    shape.cy = m.cy > 0 ? m.cy : NominalCursorThickness;
    GetBackend().SetCursor(c.handle, shape);
}

}  // namespace

BOOL WinCreateCursor(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy, ULONG fs, const RECTL*) {
    ClientRecord* w = core::FindClient(hwnd);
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
    ShowCursorOf(*w);
    return TRUE;
}

BOOL WinShowCursor(HWND hwnd, BOOL show) {
    ClientRecord* w = core::FindClient(hwnd);
    if (!w || !w->cursor.exists) return FALSE;
    w->cursor.shown = show != FALSE;
    ShowCursorOf(*w);
    return TRUE;
}

BOOL WinDestroyCursor(HWND hwnd) {
    ClientRecord* w = core::FindClient(hwnd);
    if (!w || !w->cursor.exists) return FALSE;
    w->cursor = CursorModel{};
    ShowCursorOf(*w);
    return TRUE;
}
