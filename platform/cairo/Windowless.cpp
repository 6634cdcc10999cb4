// The windowless run: the program draws only into files (the command-line export). It serves fonts
// and document files through cairo and shows nothing, so it needs no display and starts no Qt.

#include <memory>

#include "cairo/FileDocuments.h"
#include "cairo/Fonts.h"
#include "core/base/Backend.h"
#include "core/base/Core.h"
#include "pm/run.h"
#include "pm/win.h"

namespace platform::cairo {
namespace {

class WindowlessBackend final : public WindowlessBase {
  public:
    bool Initialize(EventSink& events) override {
        events_ = &events;
        return true;
    }
    void Terminate() override {}
    void CreateFrame(HWND, HWND client, bool) override { events_->ClientResized(client, 0, 0); }
    LONG ScreenWidth() override { return 0; }
    LONG ScreenHeight() override { return 0; }
    // Nobody sees a box or a chooser: they are answered at once.
    void OpenMessageBox(HWND, const std::string&, const std::string&, ULONG style) override {
        events_->MessageBoxClosed((style & MB_YESNO) == MB_YESNO ? MBID_NO : MBID_OK);
    }
    void OpenFileChooser(HWND, const FileChooserRequest&) override {
        events_->FileChooserClosed(false, {}, {});
    }
    Device* StartFile(const FileDocument& document) override { return files_.Start(document, 1); }
    bool EndFile(Device* file) override { return files_.End(file); }
    void AbortFile(Device* file) override { files_.Abort(file); }
    bool WriteFile(const FileDocument& document) override { return files_.Write(document); }
    void FontMetrics(const FATTRS& font, FONTMETRICS& out) override { QueryFontMetrics(font, out); }
    TextMeasure MeasureText(const FATTRS& font, const SIZEF& box, const std::string& text) override {
        return MeasureFontText(font, box, text);
    }

  private:
    EventSink* events_ = nullptr;
    FileDocuments files_;
};

}  // namespace
}  // namespace platform::cairo

namespace pm {

int RunWithoutWindows(void (*programMain)()) {
    platform::SetBackend(std::make_unique<platform::cairo::WindowlessBackend>());
    return platform::core::RunToExit(programMain);
}

}  // namespace pm
