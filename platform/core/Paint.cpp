// The invalid state of client windows and the paint bracket that validates it.

#include "core/Backend.h"
#include "core/PresentationSpace.h"
#include "core/Windows.h"
#include "pm/win.h"

using namespace platform;

// Marks clients as needing a paint and brackets the drawing that answers it; menus and frames
// accept the call without keeping any state.
BOOL WinInvalidateRect(HWND hwnd, const RECTL*, BOOL) {
    ClientRecord* c = core::FindClient(hwnd);
    if (!c) return core::FindFrame(hwnd) || core::FindMenu(hwnd) ? TRUE : FALSE;
    c->invalid = true;
    return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL rect) {
    ClientRecord* c = core::FindClient(hwnd);
    if (!c) return NULLHANDLE;
    // Cleared before drawing starts, so an invalidation made while painting asks for another
    // paint.
    c->invalid = false;
    if (rect) *rect = RECTL{0, 0, c->cx, c->cy};
    if (hps) return hps;
    HPS h = NewWindowPs(hwnd);
    // Tells WinEndPaint to release this space; one passed in stays the caller's.
    FindPs(h)->cachedPaint = true;
    return h;
}

BOOL WinEndPaint(HPS hps) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return FALSE;
    if (ps->window) GetBackend().ClientUpdate(ps->window);
    if (ps->cachedPaint) ReleasePs(hps);
    return TRUE;
}
