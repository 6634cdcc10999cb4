#pragma once
// A backend wrapper that a test driver installs around the real backend: it passes
// every call on and keeps what the program was told to show (frames, menu, cursor, the
// message box, the fixed-pitch text cells), and hands control to the driver whenever the
// running loop has nothing to take.

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/base/Backend.h"
#include "testing/ForwardingBackend.h"
#include "testing/TextCells.h"

namespace platform::testing {

struct OpenBox {
    std::string caption, text;  // code page 437
    ULONG style = 0;
};

class ObservedBackend final : public ForwardingBackend, private EventSink {
  public:
    // idle runs whenever a loop would wait for the window system.
    ObservedBackend(std::unique_ptr<Backend> inner, std::function<void()> idle);

    // What the program was last told to show.
    const std::vector<MenuEntry>* Menu(HWND frame) const;
    const CursorShape* Cursor(HWND client) const;
    const std::optional<OpenBox>& Box() const { return box_; }
    bool ChooserOpen() const { return chooserOpen_; }
    const Cells* Shown(HWND client) const;

    bool Initialize(EventSink& events) override;
    void Pump(bool wait) override;
    void CreateFrame(HWND frame, HWND client, bool visible) override;
    void DestroyFrame(HWND frame) override;
    void SetMenu(HWND frame, const std::vector<MenuEntry>& items) override;
    Device* ClientDevice(HWND client) override;
    void SetCursor(HWND client, const CursorShape& cursor) override;
    void OpenMessageBox(HWND frame, const std::string& text, const std::string& caption,
                        ULONG style) override;
    void OpenFileChooser(HWND frame, const FileChooserRequest& request) override;

  private:
    // The events of the real backend, on their way to the core.
    void ClientResized(HWND client, LONG cx, LONG cy) override { events_->ClientResized(client, cx, cy); }
    void ClientInvalidated(HWND client) override { events_->ClientInvalidated(client); }
    bool Key(HWND client, MPARAM mp1, MPARAM mp2) override { return events_->Key(client, mp1, mp2); }
    void MouseMoved(HWND client, LONG x, LONG y) override { events_->MouseMoved(client, x, y); }
    void CloseRequested(HWND frame) override { events_->CloseRequested(frame); }
    void FrameStateChanged(HWND frame, FrameState state) override {
        events_->FrameStateChanged(frame, state);
    }
    void MenuItemChosen(HWND frame, USHORT id) override { events_->MenuItemChosen(frame, id); }
    void MessageBoxClosed(ULONG answer) override;
    void FileChooserClosed(bool accepted, const std::string& path, const std::string& filter) override;

    std::function<void()> idle_;
    EventSink* events_ = nullptr;
    std::map<HWND, HWND> clients_;  // frame → its client
    std::map<HWND, std::vector<MenuEntry>> menus_;
    std::map<HWND, CursorShape> cursors_;
    std::map<HWND, std::unique_ptr<TextCellDevice>> cells_;
    std::optional<OpenBox> box_;
    bool chooserOpen_ = false;
};

}  // namespace platform::testing
