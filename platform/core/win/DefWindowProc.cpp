// The default answers to the messages a window procedure leaves.

#include "core/win/Queue.h"
#include "pm/gpi.h"
#include "pm/win.h"

using namespace platform;

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM) {
    switch (msg) {
        case WM_CLOSE:
            // Posted, not acted on at once: messages queued earlier are still handled, and
            // WinGetMsg returns FALSE when it takes this one out.
            core::Post(NULLHANDLE, WM_QUIT, nullptr, nullptr);
            return nullptr;
        case WM_PAINT: {
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
            WinEndPaint(hps);
            return nullptr;
        }
        default:
            return nullptr;
    }
}
