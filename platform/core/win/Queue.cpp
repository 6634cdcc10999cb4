// The program's message queue and the loop that takes from it. WM_PAINT is not
// queued: a window's invalid state makes one when nothing else waits.

#include "core/win/Queue.h"

#include <deque>

#include "core/base/Backend.h"
#include "core/win/Windows.h"
#include "pm/win.h"

namespace platform::core {
namespace {

std::deque<QMSG> queue;
ULONG messageTime = 0;

}  // namespace

void Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    m.time = ++messageTime;
    queue.push_back(m);
}

void PostLatest(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    for (QMSG& m : queue) {
        if (m.hwnd == hwnd && m.msg == msg) {
            m.mp1 = mp1;
            m.mp2 = mp2;
            return;
        }
    }
    Post(hwnd, msg, mp1, mp2);
}

bool QueueEmpty() { return queue.empty(); }

HWND FirstInvalid() {
    for (ClientRecord* c : Clients())
        if (c->update.Pending()) return c->handle;
    return NULLHANDLE;
}

bool PaintPending() { return FirstInvalid() != NULLHANDLE; }

namespace {

// The next message: a queued one first, else a paint for an invalid window.
bool Next(QMSG& out) {
    if (!queue.empty()) {
        out = queue.front();
        queue.pop_front();
        return true;
    }
    HWND h = FirstInvalid();
    if (!h) return false;
    out = QMSG{};
    out.hwnd = h;
    out.msg = WM_PAINT;
    out.time = ++messageTime;
    return true;
}

}  // namespace
}  // namespace platform::core

using namespace platform;

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    core::Post(hwnd, msg, mp1, mp2);
    return TRUE;
}

BOOL WinGetMsg(HAB, PQMSG out, HWND, ULONG, ULONG) {
    for (;;) {
        GetBackend().Pump(false);
        if (core::Next(*out)) return out->msg != WM_QUIT;
        GetBackend().Pump(true);
    }
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (MenuRecord* menu = core::FindMenu(hwnd)) return MenuProc(*menu, msg, mp1, mp2);
    ClientRecord* c = core::FindClient(hwnd);
    if (c && c->proc) return c->proc(hwnd, msg, mp1, mp2);
    if (c || core::FindFrame(hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return nullptr;
}

MRESULT WinDispatchMsg(HAB, PQMSG m) {
    if (!m) return nullptr;
    return WinSendMsg(m->hwnd, m->msg, m->mp1, m->mp2);
}
