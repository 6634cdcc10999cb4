// The message box and its own loop, which dispatches paints only: everything else
// stays queued until the box closes.

#include "core/Backend.h"
#include "core/MessageBox.h"
#include "core/Queue.h"
#include "core/Windows.h"
#include "pm/win.h"

namespace platform::core {
namespace {
// Holds the caller of WinMessageBox until the backend reports the box closed. inMessageBox refuses
// a second box meanwhile, and boxOpen, cleared by MessageBoxClosed, ends the loop.
bool inMessageBox = false;
bool boxOpen = false;
}  // namespace

bool InMessageBox() { return inMessageBox; }
void MessageBoxClosed() { boxOpen = false; }

}  // namespace platform::core

using namespace platform;

ULONG WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ caption, ULONG, ULONG style) {
    if (core::InMessageBox()) return MBID_ERROR;
    HWND frame = core::FindFrame(owner) ? owner : NULLHANDLE;
    if (ClientRecord* c = core::FindClient(owner)) frame = c->frame;
    // Both are set before the box opens: a backend may report it closed from inside
    // OpenMessageBox, and setting boxOpen afterwards would lose that.
    core::inMessageBox = core::boxOpen = true;
    GetBackend().OpenMessageBox(frame, text ? text : "", caption ? caption : "", style);
    while (core::boxOpen) {
        GetBackend().Pump(false);
        if (!core::boxOpen) break;
        if (HWND h = core::FirstInvalid()) {
            WinSendMsg(h, WM_PAINT, nullptr, nullptr);
            // Looked up again, since the paint handler may have destroyed the window.
            if (ClientRecord* c = core::FindClient(h)) c->update.Clear();
            continue;
        }
        GetBackend().Pump(true);
    }
    core::inMessageBox = false;
    return MBID_OK;
}
