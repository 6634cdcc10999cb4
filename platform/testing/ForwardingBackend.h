/*
 * Passes each call of the Backend interface on with its arguments unchanged and gives back
 * whatever the wrapped backend answers. A derived class overrides a call to add its own work, then
 * reaches the wrapped backend through Inner(). Calls run inwards only: events travel the other
 * way, through the sink given to Initialize, and do not pass through this class.
 */
#pragma once
// A backend that hands every call to the one it wraps: the base of the wrappers a test installs
// around the real backend, which override only the calls they watch or change.

#include <memory>

#include "core/base/Backend.h"

namespace platform::testing {

class ForwardingBackend : public Backend {
  public:
    // Takes ownership of inner, which must not be null: the calls below use it without a check. A
    // wrapper is a Backend itself, so wrappers can be stacked.
    explicit ForwardingBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}

    // The caller's sink goes straight to the wrapped backend. A wrapper that wants to see events
    // must override this and pass a sink of its own, as ObservedBackend can, being an EventSink.
    bool Initialize(EventSink& events) override { return inner_->Initialize(events); }
    void Terminate() override { inner_->Terminate(); }
    void Pump(bool wait) override { inner_->Pump(wait); }
    void CreateFrame(HWND frame, HWND client, bool visible) override {
        inner_->CreateFrame(frame, client, visible);
    }
    void SetTitle(HWND frame, const std::string& text) override { inner_->SetTitle(frame, text); }
    void DestroyFrame(HWND frame) override { inner_->DestroyFrame(frame); }
    void FrameCommand(HWND frame, USHORT command) override { inner_->FrameCommand(frame, command); }
    void SetMenu(HWND frame, const std::vector<MenuEntry>& items) override { inner_->SetMenu(frame, items); }
    // Drawing on the returned device bypasses the wrapper. To watch it, override this and return a
    // device that forwards, such as TextCellDevice.
    Device* ClientDevice(HWND client) override { return inner_->ClientDevice(client); }
    void ClientUpdate(HWND client, const RECTL& changed) override { inner_->ClientUpdate(client, changed); }
    void SetCursor(HWND client, const CursorShape& cursor) override { inner_->SetCursor(client, cursor); }
    void ShowTip(HWND client, LONG x, LONG y, const std::string& text) override {
        inner_->ShowTip(client, x, y, text);
    }
    void HideTip(HWND client) override { inner_->HideTip(client); }
    LONG ScreenWidth() override { return inner_->ScreenWidth(); }
    LONG ScreenHeight() override { return inner_->ScreenHeight(); }
    void OpenMessageBox(HWND frame, const std::string& text, const std::string& caption,
                        ULONG style) override {
        inner_->OpenMessageBox(frame, text, caption, style);
    }
    void OpenFileChooser(HWND frame, const FileChooserRequest& request) override {
        inner_->OpenFileChooser(frame, request);
    }
    std::string ClipboardText(std::size_t maxCharacters) override {
        return inner_->ClipboardText(maxCharacters);
    }
    double PixelRatio() override { return inner_->PixelRatio(); }
    // A wrapper that returns a device of its own here must also override EndFile and AbortFile, to
    // hand the wrapped backend the pointer it gave out.
    Device* StartFile(const FileDocument& document) override { return inner_->StartFile(document); }
    bool EndFile(Device* file) override { return inner_->EndFile(file); }
    void AbortFile(Device* file) override { inner_->AbortFile(file); }
    bool WriteFile(const FileDocument& document) override { return inner_->WriteFile(document); }
    void FontMetrics(const FATTRS& font, FONTMETRICS& out) override { inner_->FontMetrics(font, out); }
    TextMeasure MeasureText(const FATTRS& font, const SIZEF& box, const std::string& text) override {
        return inner_->MeasureText(font, box, text);
    }

  protected:
    Backend& Inner() { return *inner_; }

  private:
    std::unique_ptr<Backend> inner_;
};

}  // namespace platform::testing
