#include "qt/FileDocuments.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "pm/gpi.h"
#include "qt/CairoDevice.h"
#include "qt/PngFile.h"

namespace platform::qt {
namespace {

constexpr double PointsPerUnit = 72.0 / 96.0;
// A4 portrait in device units of 1/96 inch.
constexpr double A4Width = 210.0 / 25.4 * 96.0;
constexpr double A4Height = 297.0 / 25.4 * 96.0;
constexpr int MaxImageSide = 16384;
// What a fitted drawing keeps clear along the sheet's edges: a quarter inch.
constexpr double SheetMargin = 24;

// A page whose drawing is fitted onto the sheet afterwards: it draws into a recording and keeps the
// erase colour for the sheet, so the recording's ink is the drawing alone.
class FittedPage final : public CairoDevice {
public:
    FittedPage(double width, double height)
        : CairoDevice(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr), width, height, 1) {}
    void Erase(LONG backColor) override { back = backColor; }
    LONG back = CLR_WHITE;
};

}  // namespace

struct FileDocuments::Open {
    FileDocument document;
    std::string temporary;
    int fd = -1;
    bool writeFailed = false;
    cairo_surface_t* sheet = nullptr;  // the file's surface when the device draws into a recording
    double sheetScale = 1;
    std::unique_ptr<CairoDevice> device;

    ~Open() {
        if (sheet) cairo_surface_destroy(sheet);
        device.reset();
        if (fd >= 0) ::close(fd);
        if (!temporary.empty()) ::unlink(temporary.c_str());
    }
};

namespace {

cairo_status_t WriteToFd(void* closure, const unsigned char* data, unsigned int length) {
    auto* open = static_cast<FileDocuments::Open*>(closure);
    if (WriteAll(open->fd, data, length)) return CAIRO_STATUS_SUCCESS;
    open->writeFailed = true;
    return CAIRO_STATUS_WRITE_ERROR;
}

std::string Folder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FileDocuments::FileDocuments() = default;
FileDocuments::~FileDocuments() = default;

Device* FileDocuments::Start(const FileDocument& document, double pixelRatio) {
    auto open = std::make_unique<Open>();
    open->document = document;
    std::string folder = Folder(document.path);
    std::string name = (folder == "/" ? std::string() : folder) + "/.veltra-XXXXXX";
    open->fd = ::mkstemp(name.data());
    if (open->fd < 0) return nullptr;
    open->temporary = name;
    // The file gets the mode a newly made file would have.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(open->fd, 0666 & ~mask);

    double w = document.a4 ? A4Width : document.cx, h = document.a4 ? A4Height : document.cy;
    double ratio = pixelRatio > 0 && std::isfinite(pixelRatio) ? pixelRatio : 1;
    cairo_surface_t* surface = nullptr;
    double scale = 1;
    if (document.driver == "PDF") {
        surface = cairo_pdf_surface_create_for_stream(WriteToFd, open.get(), w * PointsPerUnit, h * PointsPerUnit);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, document.title.c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Veltra");
        scale = PointsPerUnit;
    } else if (document.driver == "SVG") {
        surface = cairo_svg_surface_create_for_stream(WriteToFd, open.get(), w, h);
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    } else if (document.driver == "PNG") {
        int pw = std::clamp(static_cast<int>(std::ceil(w * ratio)), 1, MaxImageSide);
        int ph = std::clamp(static_cast<int>(std::ceil(h * ratio)), 1, MaxImageSide);
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
        scale = ratio;
    } else {
        return nullptr;
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    if (document.a4) {
        open->sheet = surface;
        open->sheetScale = scale;
        open->device = std::make_unique<FittedPage>(w, h);
    } else {
        open->device = std::make_unique<CairoDevice>(surface, w, h, scale);
    }
    Device* device = open->device.get();
    open_[device] = std::move(open);
    return device;
}

namespace {

// Replays the recorded drawing onto the sheet: as drawn where it fits inside the margins, else shrunk
// uniformly about the page's bottom left just enough to fit, and moved inside where it sticks out.
void FitOnto(cairo_surface_t* sheet, double scale, FittedPage& page) {
    double w = page.Width(), h = page.Height(), m = SheetMargin;
    double x0 = 0, y0 = 0, iw = 0, ih = 0;
    cairo_recording_surface_ink_extents(page.Surface(), &x0, &y0, &iw, &ih);
    double s = 1;
    if (iw > w - 2 * m) s = std::min(s, (w - 2 * m) / iw);
    if (ih > h - 2 * m) s = std::min(s, (h - 2 * m) / ih);
    // Recording coordinates have y down from the page's top; the bottom left stays put.
    double left = s * x0, right = s * (x0 + iw), top = h - s * (h - y0), bottom = h - s * (h - y0 - ih);
    double dx = left < m ? m - left : (right > w - m ? w - m - right : 0);
    double dy = top < m ? m - top : (bottom > h - m ? h - m - bottom : 0);
    cairo_t* cr = cairo_create(sheet);
    Rgb back = ColorRgb(page.back, true);
    cairo_set_source_rgb(cr, back.r, back.g, back.b);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, dx, h * (1 - s) + dy);
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, page.Surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

}  // namespace

bool FileDocuments::End(Device* device) {
    auto it = open_.find(device);
    if (it == open_.end()) return false;
    std::unique_ptr<Open> open = std::move(it->second);
    open_.erase(it);
    auto* drawn = open->device.get();
    cairo_surface_t* file = open->sheet ? open->sheet : drawn->Surface();
    if (open->sheet) FitOnto(open->sheet, open->sheetScale, static_cast<FittedPage&>(*drawn));
    bool ok;
    if (open->document.driver == "PNG") {
        cairo_surface_flush(file);
        ok = WritePng(open->fd, file);
    } else {
        cairo_surface_finish(file);
        ok = cairo_surface_status(file) == CAIRO_STATUS_SUCCESS && !open->writeFailed;
    }
    int fd = open->fd;
    open->fd = -1;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(open->temporary.c_str(), open->document.path.c_str()) == 0) open->temporary.clear();
    else ok = false;
    return ok;  // a temporary file still named is removed with the record
}

void FileDocuments::Abort(Device* device) { open_.erase(device); }

}  // namespace platform::qt
