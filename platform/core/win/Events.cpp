// What the backend reports, turned into the program's messages.

#include "core/base/Backend.h"
#include "core/base/Core.h"
#include "core/win/Modal.h"
#include "core/win/Queue.h"
#include "core/win/Windows.h"
#include "pm/win.h"

namespace platform::core {
namespace {

class CoreEvents final : public EventSink {
  public:
    void ClientResized(HWND client, LONG cx, LONG cy) override {
        ClientRecord* c = FindClient(client);
        if (!c) return;
        c->cx = cx;
        c->cy = cy;
        WinSendMsg(client, WM_SIZE, MPFROM2SHORT(0, 0),
                   MPFROM2SHORT(static_cast<USHORT>(cx), static_cast<USHORT>(cy)));
        // The window procedure may have destroyed the window meanwhile.
        if (ClientRecord* again = FindClient(client); again && (again->classStyle & CS_SIZEREDRAW))
            again->update.AddAll(cx, cy);
    }

    void ClientInvalidated(HWND client) override {
        if (ClientRecord* c = FindClient(client)) c->update.AddAll(c->cx, c->cy);
    }

    bool Key(HWND client, MPARAM mp1, MPARAM mp2) override {
        // Keyboard input for the main window is dropped while a message box or file dialog is open.
        if (InModalLoop() || !FindClient(client)) return false;
        Post(client, WM_CHAR, mp1, mp2);
        return true;
    }

    void MouseMoved(HWND client, LONG x, LONG y) override {
        // Pointer input for the main window is dropped while a message box or file dialog is open, as keys
        // are.
        if (InModalLoop() || !FindClient(client)) return;
        PostLatest(client, WM_MOUSEMOVE,
                   MPFROM2SHORT(static_cast<USHORT>(static_cast<SHORT>(x)),
                                static_cast<USHORT>(static_cast<SHORT>(y))),
                   nullptr);
    }

    void CloseRequested(HWND frame) override {
        FrameRecord* f = FindFrame(frame);
        if (f && f->client) Post(f->client, WM_CLOSE, nullptr, nullptr);
    }

    void FrameStateChanged(HWND frame, FrameState state) override { MatchFrameState(frame, state); }

    void MenuItemChosen(HWND frame, USHORT id) override {
        MenuRecord* pull = SysSubMenu(frame);
        FrameRecord* f = FindFrame(frame);
        if (!pull || !f) return;
        for (const MenuItemModel& item : pull->items) {
            if (item.id != id || (item.style & MIS_SEPARATOR) || (item.style & MIS_SUBMENU)) continue;
            if (item.attribute & MIA_DISABLED) return;
            if (item.style & MIS_SYSCOMMAND) {
                if (id == SC_CLOSE)
                    CloseRequested(frame);
                else
                    GetBackend().FrameCommand(frame, id);
            } else if (f->client) {
                Post(f->client, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
            }
            return;
        }
    }

    void MessageBoxClosed(ULONG answer) override { core::MessageBoxClosed(answer); }
    void FileChooserClosed(bool accepted, const std::string& path, const std::string& filter) override {
        core::FileChooserClosed(accepted, path, filter);
    }
};

}  // namespace

EventSink& Events() {
    static CoreEvents events;
    return events;
}

}  // namespace platform::core
