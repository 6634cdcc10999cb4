/*
 * Gives the core one object that turns calls made with HWND handles into work on Qt windows. A
 * frame's handle is the key to its window in a map. The message box and the file chooser each pair
 * a guarded pointer with an open flag, and their accessors return null if the flag is off or the
 * widget has been deleted. InstallBackend makes the single instance and passes its ownership to
 * SetBackend.
 */
#pragma once
// The Qt backend: windows, events, menus, the message box and the cursor overlay on
// Qt windows and widgets; pixels and pages through cairo.

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <map>
#include <memory>

#include "cairo/FileDocuments.h"
#include "core/base/Backend.h"
#include "qt/FrameWindow.h"

namespace platform::qt {

class QtBackend final : public Backend {
  public:
    bool Initialize(EventSink& events) override;
    void Terminate() override;
    void Pump(bool wait) override;
    void CreateFrame(HWND frame, HWND client, bool visible) override;
    void SetTitle(HWND frame, const std::string& text) override;
    void DestroyFrame(HWND frame) override;
    void FrameCommand(HWND frame, USHORT command) override;
    void SetMenu(HWND frame, const std::vector<MenuEntry>& items) override;
    Device* ClientDevice(HWND client) override;
    void ClientUpdate(HWND client, const RECTL& changed) override;
    void SetCursor(HWND client, const CursorShape& cursor) override;
    void ShowTip(HWND client, LONG x, LONG y, const std::string& text) override;
    void HideTip(HWND client) override;
    LONG ScreenWidth() override;
    LONG ScreenHeight() override;
    void OpenMessageBox(HWND frame, const std::string& text, const std::string& caption,
                        ULONG style) override;
    void OpenFileChooser(HWND frame, const FileChooserRequest& request) override;
    std::string ClipboardText(std::size_t maxCharacters) override;
    double PixelRatio() override;
    Device* StartFile(const FileDocument& document) override;
    bool EndFile(Device* file) override;
    void AbortFile(Device* file) override;
    bool WriteFile(const FileDocument& document) override;
    void FontMetrics(const FATTRS& font, FONTMETRICS& out) override;
    TextMeasure MeasureText(const FATTRS& font, const SIZEF& box, const std::string& text) override;

    FrameWindow* Frame(HWND frame) const;
    // A reference to the live map, not a copy: adding or removing a frame shows through it, and
    // erasing an entry invalidates iterators to it.
    const std::map<HWND, FrameWindow*>& Frames() const { return frames_; }
    ClientArea* Client(HWND client) const;
    // The open message box, or null.
    QMessageBox* Box() const { return boxOpen_ ? box_.data() : nullptr; }
    // The open file chooser, or null.
    QFileDialog* Chooser() const { return chooserOpen_ ? chooser_.data() : nullptr; }

  private:
    void BoxClosed(ULONG answer);
    void ChooserClosed(bool accepted, const std::string& path, const std::string& filter);

    // Declared first, so destroyed last: members are torn down in reverse order, and the
    // application outlives the others.
    std::unique_ptr<QApplication> app_;
    EventSink* events_ = nullptr;
    // Plain pointers: erasing an entry or destroying the map deletes no window.
    std::map<HWND, FrameWindow*> frames_;
    QPointer<QMessageBox> box_;
    // Needed beside the pointer, which tells only whether the box object still exists, not whether
    // it is open.
    bool boxOpen_ = false;
    QPointer<QFileDialog> chooser_;  // made on the first opening, kept for the next ones
    // Turns null by itself if that window is deleted.
    QPointer<FrameWindow> chooserOwner_;
    bool chooserOpen_ = false;
    cairo::FileDocuments files_;
};

// Null until InstallBackend has run; the caller does not own the result.
QtBackend* Installed();

}  // namespace platform::qt
