// The backend in force. Without one installed, a headless backend serves:
// no windows are shown and nothing waits, so the core's rules run anywhere.

#include "core/base/Backend.h"

#include "core/base/Core.h"
#include "core/base/Device.h"
#include "pm/win.h"

namespace platform {
namespace {

class HeadlessBackend final : public WindowlessBase {
  public:
    bool Initialize(EventSink&) override { return true; }
    void Terminate() override {}
    void CreateFrame(HWND, HWND, bool) override {}
    LONG ScreenWidth() override { return 800; }
    LONG ScreenHeight() override { return 800; }
    // Nobody sees the box: it is answered at once, a question with No.
    void OpenMessageBox(HWND, const std::string&, const std::string&, ULONG style) override {
        core::Events().MessageBoxClosed((style & MB_YESNO) == MB_YESNO ? MBID_NO : MBID_OK);
    }
    void OpenFileChooser(HWND, const FileChooserRequest&) override {
        core::Events().FileChooserClosed(false, {}, {});
    }
    Device* StartFile(const FileDocument&) override { return nullptr; }
    bool EndFile(Device*) override { return false; }
    void AbortFile(Device*) override {}
    bool WriteFile(const FileDocument&) override { return false; }
    void FontMetrics(const FATTRS& font, FONTMETRICS& out) override {
        out = FONTMETRICS{};
        out.lMaxBaselineExt = font.lMaxBaselineExt;
        out.lAveCharWidth = out.lMaxCharInc = font.lAveCharWidth;
    }
    TextMeasure MeasureText(const FATTRS& font, const SIZEF&, const std::string& text) override {
        return TextMeasure{static_cast<double>(font.lAveCharWidth) * static_cast<double>(text.size()), 0, 0};
    }
};

std::unique_ptr<Backend>& Current() {
    static std::unique_ptr<Backend> backend = std::make_unique<HeadlessBackend>();
    return backend;
}

}  // namespace

Backend& GetBackend() { return *Current(); }
void SetBackend(std::unique_ptr<Backend> backend) {
    Current() = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
}
std::unique_ptr<Backend> TakeBackend() {
    std::unique_ptr<Backend> taken = std::move(Current());
    Current() = std::make_unique<HeadlessBackend>();
    return taken;
}

}  // namespace platform
