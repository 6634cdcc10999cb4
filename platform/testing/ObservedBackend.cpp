/*
 * Calls from the program are noted in maps keyed by frame or client on their way to the wrapped
 * backend. Events come back through this object, which is the wrapped backend's sink, so the notes
 * on an open box or chooser are cleared before the core hears the answer.
 */
#include "testing/ObservedBackend.h"

namespace platform::testing {

ObservedBackend::ObservedBackend(std::unique_ptr<Backend> inner, std::function<void()> idle)
    : ForwardingBackend(std::move(inner)), idle_(std::move(idle)) {}

const std::vector<MenuEntry>* ObservedBackend::Menu(HWND frame) const {
    auto it = menus_.find(frame);
    return it == menus_.end() ? nullptr : &it->second;
}

const CursorShape* ObservedBackend::Cursor(HWND client) const {
    auto it = cursors_.find(client);
    return it == cursors_.end() ? nullptr : &it->second;
}

// Points into the live cells, which later text and Erase change; DestroyFrame ends its life.
const Cells* ObservedBackend::Shown(HWND client) const {
    auto it = cells_.find(client);
    return it == cells_.end() ? nullptr : &it->second->Shown();
}

bool ObservedBackend::Initialize(EventSink& events) {
    // Set first, because the relays dereference events_ unchecked and an event could arrive during
    // the wrapped Initialize.
    events_ = &events;
    return Inner().Initialize(*this);
}

void ObservedBackend::Pump(bool wait) {
    // The wrapped backend is told not to wait even when the caller would: Pump(true) becomes
    // Pump(false) followed by idle_().
    Inner().Pump(false);
    if (wait && idle_) idle_();
}

void ObservedBackend::CreateFrame(HWND frame, HWND client, bool visible) {
    if (client) {
        clients_[frame] = client;
        // The target asks Inner(), as this class's own ClientDevice would return the cell device
        // itself and recurse.
        cells_[client] =
            std::make_unique<TextCellDevice>([this, client] { return Inner().ClientDevice(client); });
    }
    Inner().CreateFrame(frame, client, visible);
}

void ObservedBackend::DestroyFrame(HWND frame) {
    Inner().DestroyFrame(frame);
    menus_.erase(frame);
    // Cells and cursors are keyed by client, so the frame's entry is needed to find them and goes
    // last.
    if (auto it = clients_.find(frame); it != clients_.end()) {
        cells_.erase(it->second);
        cursors_.erase(it->second);
        clients_.erase(it);
    }
}

void ObservedBackend::SetMenu(HWND frame, const std::vector<MenuEntry>& items) {
    menus_[frame] = items;
    Inner().SetMenu(frame, items);
}

Device* ObservedBackend::ClientDevice(HWND client) {
    auto it = cells_.find(client);
    return it == cells_.end() ? Inner().ClientDevice(client) : it->second.get();
}

void ObservedBackend::SetCursor(HWND client, const CursorShape& cursor) {
    cursors_[client] = cursor;
    Inner().SetCursor(client, cursor);
}

void ObservedBackend::OpenMessageBox(HWND frame, const std::string& text, const std::string& caption,
                                     ULONG style) {
    // Noted before forwarding, so an answer arriving within the call still leaves box_ empty.
    box_ = OpenBox{caption, text, style};
    Inner().OpenMessageBox(frame, text, caption, style);
}

void ObservedBackend::MessageBoxClosed(ULONG answer) {
    // Cleared before the relay: if the core opens another box while handling the answer, its note
    // survives.
    box_.reset();
    events_->MessageBoxClosed(answer);
}

void ObservedBackend::OpenFileChooser(HWND frame, const FileChooserRequest& request) {
    chooserOpen_ = true;
    Inner().OpenFileChooser(frame, request);
}

void ObservedBackend::FileChooserClosed(bool accepted, const std::string& path, const std::string& filter) {
    chooserOpen_ = false;
    events_->FileChooserClosed(accepted, path, filter);
}

}  // namespace platform::testing
