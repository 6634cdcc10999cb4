// The tooltip of a client window: the core checks the window and hands the tip to the backend.

#include "core/base/Backend.h"
#include "core/win/Windows.h"
#include "pm/win.h"

using namespace platform;

BOOL WinShowTip(HWND hwnd, const POINTL* at, PCSZ text) {
    if (!core::FindClient(hwnd)) return FALSE;
    if (!text || !*text) {
        GetBackend().HideTip(hwnd);
        return TRUE;
    }
    if (!at) return FALSE;
    GetBackend().ShowTip(hwnd, at->x, at->y, text);
    return TRUE;
}
