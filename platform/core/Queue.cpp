// The program's message queue and every loop that takes from it. WM_PAINT is
// not queued: a window's invalid state makes one when nothing else waits.

#include <deque>

#include "core/Backend.h"
#include "core/Core.h"
#include "core/Handles.h"
#include "pm/gpi.h"
#include "pm/win.h"

namespace platform {
namespace {

// Messages wait here in posting order, and WinGetMsg hands them out before it makes up a WM_PAINT
// for an invalid client. WinDispatchMsg passes each one to WinSendMsg, which calls the menu code,
// the window's own procedure or the default one. WinMessageBox runs a second loop over the same
// state but leaves the queue alone, so posted messages wait until the box closes.
std::deque<QMSG> queue;
core::IdleHook idleHook;
bool inMessageBox = false;
// A counter, not a clock: the first message gets 1, the next 2, made-up paints included.
ULONG messageTime = 0;
std::map<HWND, core::ShownCells> shown;
LHANDLE nextHandle = 0x100;

// Windows come in rising handle order, so the oldest invalid client is painted first.
HWND FirstInvalid() {
    for (HWND h : AllWindows()) {
        Window* w = core::FindWindow(h);
        if (w && w->kind == WindowKind::Client && w->invalid) return h;
    }
    return NULLHANDLE;
}

}  // namespace

// Counts up from 0x100, so a handle is never NULLHANDLE and a destroyed window's number does not
// come back for a newer one.
LHANDLE NewHandle() { return nextHandle++; }

namespace core {

void Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    m.time = ++messageTime;
    queue.push_back(m);
}

bool PaintPending() { return FirstInvalid() != NULLHANDLE; }
bool QueueEmpty() { return queue.empty(); }
const std::deque<QMSG>& Queue() { return queue; }
void SetIdleHook(IdleHook hook) { idleHook = std::move(hook); }
bool InMessageBox() { return inMessageBox; }

const ShownCells& Shown(HWND hwnd) { return shown[hwnd]; }
void ClearShown(HWND hwnd) { shown.erase(hwnd); }
void NoteFixedText(HWND hwnd, LONG baseline, LONG firstColumn, const std::string& text) {
    // Text "AB" at column 5 sets cells 5 and 6; other cells already on this baseline stay.
    auto& row = shown[hwnd][baseline];
    for (std::size_t i = 0; i < text.size(); ++i) row[firstColumn + static_cast<LONG>(i)] = text[i];
}

}  // namespace core
}  // namespace platform

using namespace platform;

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    core::Post(hwnd, msg, mp1, mp2);
    return TRUE;
}

BOOL WinGetMsg(HAB, PQMSG out, HWND, ULONG, ULONG) {
    for (;;) {
        GetBackend().Pump(false);
        if (!queue.empty()) {
            *out = queue.front();
            queue.pop_front();
            return out->msg != WM_QUIT;
        }
        // The window stays invalid here. Its handler must validate it with WinBeginPaint, or the
        // same paint comes again.
        if (HWND h = FirstInvalid()) {
            *out = QMSG{};
            out->hwnd = h;
            out->msg = WM_PAINT;
            out->time = ++messageTime;
            return TRUE;
        }
        // With a hook set the loop never blocks, so the hook has to post, invalidate or throw for
        // it to get on.
        if (idleHook) {
            idleHook();
            continue;
        }
        GetBackend().Pump(true);
    }
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = core::FindWindow(hwnd);
    if (!w) return nullptr;
    if (w->kind == WindowKind::Menu) {
        return platform::MenuProc(*w, msg, mp1, mp2);
    }
    if (w->proc) return w->proc(hwnd, msg, mp1, mp2);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT WinDispatchMsg(HAB, PQMSG m) {
    if (!m) return nullptr;
    return WinSendMsg(m->hwnd, m->msg, m->mp1, m->mp2);
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM, MPARAM) {
    switch (msg) {
        case WM_CLOSE:
            // Goes behind what is already queued; WinGetMsg returns FALSE when it reaches it.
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

BOOL WinInvalidateRect(HWND hwnd, const RECTL*, BOOL) {
    Window* w = core::FindWindow(hwnd);
    if (!w) return FALSE;
    w->invalid = true;
    return TRUE;
}

ULONG WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ caption, ULONG, ULONG style) {
    if (inMessageBox) return MBID_ERROR;
    GetBackend().OpenMessageBox(owner, text ? text : "", caption ? caption : "", style);
    inMessageBox = true;
    // The box's own loop: paints only; everything else stays queued until it closes.
    while (GetBackend().MessageBoxOpen()) {
        GetBackend().Pump(false);
        if (!GetBackend().MessageBoxOpen()) break;
        if (HWND h = FirstInvalid()) {
            WinSendMsg(h, WM_PAINT, nullptr, nullptr);
            // Validated even if the handler did not do so, or this loop would paint the same
            // window forever and starve the rest.
            if (Window* w = core::FindWindow(h)) w->invalid = false;
            continue;
        }
        if (idleHook) {
            idleHook();
            continue;
        }
        GetBackend().Pump(true);
    }
    inMessageBox = false;
    return MBID_OK;
}
