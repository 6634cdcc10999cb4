#include "cairo/FileDocuments.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>

#include "cairo/BandedImage.h"
#include "cairo/CairoDevice.h"
#include "cairo/FileStream.h"
#include "cairo/PngFile.h"
#include "cairo/RecordedPage.h"
#include "core/base/Errors.h"
#include "core/prf/FileReplacement.h"
#include "pm/dev.h"
#include "pm/gpi.h"

namespace platform::cairo {
namespace {

// A4 portrait in device units of 1/96 inch.
constexpr double A4Width = 210.0 / 25.4 * 96.0;
constexpr double A4Height = 297.0 / 25.4 * 96.0;
constexpr int MaxImageSide = 16384;
// What a fitted drawing keeps clear along the sheet's edges: a quarter inch.
constexpr double SheetMargin = 24;

}  // namespace

struct FileDocuments::Open {
    FileDocument document;
    FileReplacement file;
    StreamBuffer stream{file};         // a PDF's or SVG's bytes on their way to the file
    cairo_surface_t* sheet = nullptr;  // the file's surface when the device draws into a recording
    double sheetScale = 1;
    std::unique_ptr<Device> device;

    // The surfaces go first: one that was never finished finishes into the file.
    ~Open() {
        if (sheet) cairo_surface_destroy(sheet);
        device.reset();
    }
};

namespace {

// Why the file could not be written; and where it was being written in place, that the old one may be cut.
void NoteWriteFailure(const FileReplacement& file) {
    if (file.ReadOnly()) {
        NoteError(PMERR_FILE_WRITE_FAILED, "The file is read-only.");
        return;
    }
    std::string words = FileErrorWords(file.Error());
    if (file.MayBeCut())
        words +=
            file.WrittenInPlace() == FileReplacement::InPlace::FolderTakesNoFile
                ? " Its folder takes no new files, so it was being written in place and may now be cut short."
                : " It was being written in place, to keep its links, owner and attributes, and may now be "
                  "cut short.";
    NoteError(PMERR_FILE_WRITE_FAILED, words);
}

// A page drawn on one surface, or laid onto the sheet: the surface finished into the file.
void FinishPage(FileDocuments::Open& open) {
    auto* drawn = static_cast<CairoDevice*>(open.device.get());
    cairo_surface_t* file = open.sheet ? open.sheet : drawn->Surface();
    if (open.sheet) {
        const double m = SheetMargin;
        LayOnto(open.sheet, open.sheetScale, static_cast<RecordedPage&>(*drawn), drawn->Width(),
                drawn->Height(), Margins{m, m, m, m}, MarginUse::MayBeReached);
    }
    errno = 0;
    if (open.document.driver == "PNG") {
        cairo_surface_flush(file);
        if (!WritePng(open.file, file)) open.file.Fail(errno ? errno : ENOSPC);
    } else {
        cairo_surface_finish(file);
        // A failed write keeps its own cause in the file, which the commit then reports.
        open.stream.Flush();
        if (cairo_surface_status(file) != CAIRO_STATUS_SUCCESS) open.file.Fail(EIO);
    }
}

}  // namespace

// Defined here because the map's unique_ptr needs the complete Open, which the header only
// declares.
FileDocuments::FileDocuments() = default;
FileDocuments::~FileDocuments() = default;

Device* FileDocuments::Start(const FileDocument& document, double pixelRatio) {
    auto open = std::make_unique<Open>();
    open->document = document;
    if (!open->file.Begin(document.path)) {
        NoteWriteFailure(open->file);
        return nullptr;
    }

    double w = document.a4 ? A4Width : document.cx, h = document.a4 ? A4Height : document.cy;
    double ratio = pixelRatio > 0 && std::isfinite(pixelRatio) ? pixelRatio : 1;
    cairo_surface_t* surface = nullptr;
    double scale = 1;
    if (document.driver == "PDF") {
        surface = cairo_pdf_surface_create_for_stream(WriteToBuffer, &open->stream, w * PointsPerUnit,
                                                      h * PointsPerUnit);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, document.title.c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Veltra");
        scale = PointsPerUnit;
    } else if (document.driver == "SVG") {
        surface = cairo_svg_surface_create_for_stream(WriteToBuffer, &open->stream, w, h);
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    } else if (document.driver == "PNG") {
        int pw = std::clamp(static_cast<int>(std::ceil(w * ratio)), 1, MaxImageSide);
        int ph = std::clamp(static_cast<int>(std::ceil(h * ratio)), 1, MaxImageSide);
        scale = ratio;
        // Drawn in bands when the file is written: the whole image never lies in memory.
        if (!document.a4) {
            open->device = std::make_unique<BandedImage>(pw, ph, w, h, scale);
            Device* device = open->device.get();
            open_[device] = std::move(open);
            return device;
        }
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
    } else {
        return nullptr;
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        NoteFileError(PMERR_FILE_WRITE_FAILED, ENOMEM);
        return nullptr;
    }
    if (document.a4) {
        open->sheet = surface;
        open->sheetScale = scale;
        open->device = std::make_unique<RecordedPage>(w, h, 1);
    } else {
        open->device = std::make_unique<CairoDevice>(surface, w, h, scale);
    }
    Device* device = open->device.get();
    open_[device] = std::move(open);
    return device;
}

bool FileDocuments::End(Device* device) {
    auto it = open_.find(device);
    if (it == open_.end()) return false;
    std::unique_ptr<Open> open = std::move(it->second);
    open_.erase(it);
    errno = 0;
    if (auto* banded = dynamic_cast<BandedImage*>(open->device.get())) {
        if (!banded->WritePng(open->file)) open->file.Fail(errno ? errno : ENOSPC);
    } else {
        FinishPage(*open);
    }
    if (!open->file.Commit()) {
        NoteWriteFailure(open->file);
        return false;  // the new contents' own file goes with the record
    }
    return true;
}

// Destroys the record without a Commit; an unknown device is ignored.
void FileDocuments::Abort(Device* device) { open_.erase(device); }

bool FileDocuments::Write(const FileDocument& document) {
    FileReplacement file;
    // Each step runs only if the one before succeeded.
    if (file.Begin(document.path) && file.Write(document.data.data(), document.data.size()) && file.Commit())
        return true;
    NoteWriteFailure(file);
    return false;
}

}  // namespace platform::cairo
