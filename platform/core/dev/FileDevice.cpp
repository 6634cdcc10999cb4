/*
 * Serves device contexts that write one file. A PDF, SVG or PNG document is drawn: the backend
 * supplies a Device at DEVESC_STARTDOC and takes it back at DEVESC_ENDDOC. A CSV document collects
 * raw bytes in dc.file.data and is written in one go at its end. A set dc.device or dc.dataOpen
 * marks the open document, and the escapes refuse calls that come out of that order.
 */
#include "core/dev/FileDevice.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/Errors.h"
#include "pm/dev.h"

namespace platform {
namespace {

constexpr LONG MaxSide = 16384;

// "A4", or "WIDTHxHEIGHT" in pels with each side 1 … 16384.
bool ReadForm(const std::string& form, FileDocument& doc) {
    if (form == "A4") {
        doc.a4 = true;
        return true;
    }
    std::size_t x = form.find('x');
    // Eleven characters are enough for "16384x16384", and they keep the numbers short enough for
    // strtol.
    if (x == std::string::npos || x == 0 || x + 1 >= form.size() || form.size() > 11) return false;
    // Refuses signs, blanks and a second 'x', which strtol alone would skip or stop at.
    for (std::size_t i = 0; i < form.size(); ++i)
        if (i != x && (form[i] < '0' || form[i] > '9')) return false;
    long w = std::strtol(form.substr(0, x).c_str(), nullptr, 10),
         h = std::strtol(form.substr(x + 1).c_str(), nullptr, 10);
    if (w < 1 || h < 1) return false;
    // A well-formed but oversized plot leaves a message for the user, as "20000x100" does; a
    // malformed form fails without one.
    if (w > MaxSide || h > MaxSide) {
        NoteError(PMERR_FILE_WRITE_FAILED, "The plot is " + std::to_string(w) + " by " + std::to_string(h) +
                                               " pels; a file holds at most " + std::to_string(MaxSide) +
                                               " pels a side.");
        return false;
    }
    doc.cx = static_cast<LONG>(w);
    doc.cy = static_cast<LONG>(h);
    return true;
}

// A data file takes its bytes from the program instead of a drawing.
bool IsData(const FileDocument& doc) { return doc.driver == "CSV"; }

// A data file's document gathers its bytes and is written whole when it ends.
LONG DataEscape(DeviceContext& dc, LONG code, const std::string& in) {
    switch (code) {
        case DEVESC_STARTDOC:
            if (dc.dataOpen) return DEVESC_ERROR;  // one document at a time
            dc.dataOpen = true;
            dc.file.title = in;
            dc.file.data.clear();
            return DEV_OK;
        case DEVESC_RAWDATA:
            if (!dc.dataOpen) return DEVESC_ERROR;
            dc.file.data += in;
            return DEV_OK;
        case DEVESC_ENDDOC: {
            if (!dc.dataOpen) return DEVESC_ERROR;
            // Closed before the write, so a failed write still ends the document and a new
            // DEVESC_STARTDOC is accepted.
            dc.dataOpen = false;
            const bool written = GetBackend().WriteFile(dc.file);
            dc.file.data.clear();
            return written ? DEV_OK : DEVESC_ERROR;
        }
        default:
            return DEVESC_NOTIMPLEMENTED;
    }
}

}  // namespace

HDC OpenFileDc(const DevOpenRequest& request) {
    if (!request.hasLogAddress || request.logAddress.empty() || !request.hasDriverName) return DEV_ERROR;
    const std::string& type = request.driverName;
    DeviceContext dc;
    dc.type = OD_FILE;
    dc.file.path = request.logAddress;
    dc.file.driver = type;
    // Returns before the form is read: a data file has no page size and needs no driver data.
    if (IsData(dc.file)) return NewDc(std::move(dc));
    if ((type != "PDF" && type != "SVG" && type != "PNG") || !request.hasDrivData) return DEV_ERROR;
    const DRIVDATA& data = request.drivData;
    // The name may fill its array without a terminating zero, so its length is bounded by the
    // array.
    if (!ReadForm(std::string(data.szDeviceName, strnlen(data.szDeviceName, sizeof data.szDeviceName)),
                  dc.file))
        return DEV_ERROR;
    return NewDc(std::move(dc));
}

LONG FileEscape(DeviceContext& dc, LONG code, const std::string& in) {
    if (IsData(dc.file)) return DataEscape(dc, code, in);
    switch (code) {
        case DEVESC_STARTDOC:
            if (dc.device) return DEVESC_ERROR;  // one document at a time
            // Set before StartFile, which receives the title as part of dc.file.
            dc.file.title = in;
            dc.device = GetBackend().StartFile(dc.file);
            return dc.device ? DEV_OK : DEVESC_ERROR;
        case DEVESC_ENDDOC: {
            if (!dc.device) return DEVESC_ERROR;
            Device* file = dc.device;
            // Cleared first, so that CloseFileDc cannot abort a device already given to EndFile,
            // even when EndFile fails.
            dc.device = nullptr;
            return GetBackend().EndFile(file) ? DEV_OK : DEVESC_ERROR;
        }
        default:
            return DEVESC_NOTIMPLEMENTED;
    }
}

// A data document has no device to abort; its gathered bytes have not reached the backend and go
// with the context.
void CloseFileDc(DeviceContext& dc) {
    if (dc.device) GetBackend().AbortFile(dc.device);
    dc.device = nullptr;
}

}  // namespace platform
