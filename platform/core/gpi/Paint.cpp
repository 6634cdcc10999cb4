// The update region of client windows and the paint bracket that validates it.

#include "core/base/Backend.h"
#include "core/gpi/PresentationSpace.h"
#include "core/win/Windows.h"
#include "pm/win.h"

using namespace platform;

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL) {
    ClientRecord* c = core::FindClient(hwnd);
    if (!c) return core::FindFrame(hwnd) || core::FindMenu(hwnd) ? TRUE : FALSE;
    if (rect)
        c->update.Add(*rect, c->cx, c->cy);
    else
        c->update.AddAll(c->cx, c->cy);
    return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL rect) {
    ClientRecord* c = core::FindClient(hwnd);
    if (!c) return NULLHANDLE;
    // The bounding rectangle of the update region, which the paint validates whole.
    RECTL bounds = c->update.Bounds();
    c->update.Clear();
    if (rect) *rect = bounds;
    if (hps) return hps;
    HPS h = NewWindowPs(hwnd);
    PresentationSpace* ps = FindPs(h);
    ps->cachedPaint = true;
    ps->paintRect = bounds;
    return h;
}

BOOL WinEndPaint(HPS hps) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return FALSE;
    if (ps->window && !EmptyRect(ps->paintRect)) GetBackend().ClientUpdate(ps->window, ps->paintRect);
    if (ps->cachedPaint) ReleasePs(hps);
    return TRUE;
}
