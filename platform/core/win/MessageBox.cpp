// The message box and the modal loop it shares with the file dialog: it dispatches paints only, so
// everything else stays queued until the window closes.

#include "core/base/Backend.h"
#include "core/win/Modal.h"
#include "core/win/Queue.h"
#include "core/win/Windows.h"
#include "pm/win.h"

namespace platform::core {
namespace {
bool inModalLoop = false;
bool boxOpen = false;
ULONG boxAnswer = MBID_OK;
}  // namespace

bool InModalLoop() { return inModalLoop; }

void RunModalLoop(const bool& open) {
    inModalLoop = true;
    while (open) {
        GetBackend().Pump(false);
        if (!open) break;
        if (HWND h = FirstInvalid()) {
            WinSendMsg(h, WM_PAINT, nullptr, nullptr);
            if (ClientRecord* c = FindClient(h)) c->update.Clear();
            continue;
        }
        GetBackend().Pump(true);
    }
    inModalLoop = false;
}

void MessageBoxClosed(ULONG answer) {
    boxOpen = false;
    boxAnswer = answer;
}

}  // namespace platform::core

using namespace platform;

ULONG WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ caption, ULONG, ULONG style) {
    if (core::InModalLoop()) return MBID_ERROR;
    HWND frame = core::FindFrame(owner) ? owner : NULLHANDLE;
    if (ClientRecord* c = core::FindClient(owner)) frame = c->frame;
    core::boxOpen = true;
    core::boxAnswer = (style & MB_YESNO) == MB_YESNO ? MBID_NO : MBID_OK;
    GetBackend().OpenMessageBox(frame, text ? text : "", caption ? caption : "", style);
    core::RunModalLoop(core::boxOpen);
    return core::boxAnswer;
}
