/*
 * Writes the plot, or the table of its curves, through a file device context. Both writers open
 * the context, start a document, send the content, end the document and close the context, and
 * they return true only when ending the document succeeds. After a false, WriteFailureCause reads
 * the last error and clears it, so the cause can be fetched once.
 */
#include "app/PlotFile.h"

#include <cstring>

#include "graph/CurveTable.h"
#include "graph/DrawPlot.h"
#include "shared/Shared.h"

namespace {

char DocumentName[] = "VELTRA";
char AnyToken[] = "*";

}  // namespace

std::string WriteFailureCause() {
    std::string cause;
    PERRINFO info = WinGetErrorInfo(AnchorBlock);
    if (info != nullptr && info->cDetailLevel > 0) {
        ULONG first = 0;
        // The block holds offsets from its own start, not pointers: offaoffszMsg leads to an array
        // of offsets, whose first entry leads to the message. The text is copied before the block
        // is freed.
        std::memcpy(&first, reinterpret_cast<PBYTE>(info) + info->offaoffszMsg, sizeof first);
        cause = reinterpret_cast<PCSZ>(info) + first;
    }
    if (info != nullptr) WinFreeErrorInfo(info);
    WinGetLastError(AnchorBlock);
    return cause;
}

namespace {

// A file device context for the name, of the type; a drawn type also takes its form (data is null for
// a data file).
HDC OpenFile(const std::string& name, const char* type, DRIVDATA* data) {
    std::string address = name, driver = type;
    DEVOPENSTRUC open{};
    open.pszLogAddress = address.data();
    open.pszDriverName = driver.data();
    open.pdriv = data;
    WinGetLastError(AnchorBlock);  // a cause left from before is not this file's
    // The count says how many leading fields of open are used: address and driver, and with 3 the
    // driver data too.
    return DevOpenDC(AnchorBlock, OD_FILE, AnyToken, data ? 3 : 2, reinterpret_cast<PDEVOPENDATA>(&open),
                     NULLHANDLE);
}

bool StartDocument(HDC file) {
    LONG outCount = 0;
    return DevEscape(file, DEVESC_STARTDOC, static_cast<LONG>(std::strlen(DocumentName)),
                     reinterpret_cast<PBYTE>(DocumentName), &outCount, nullptr) != DEVESC_ERROR;
}

bool EndDocument(HDC file) {
    LONG outCount = 0;
    return DevEscape(file, DEVESC_ENDDOC, 0, nullptr, &outCount, nullptr) != DEVESC_ERROR;
}

}  // namespace

bool WritePlotFile(const std::string& name, const char* type, const std::string& form) {
    DRIVDATA data{};
    data.cb = sizeof(DRIVDATA);
    // The copy includes the closing zero, so a form as long as the field is already too long.
    if (form.size() >= sizeof data.szDeviceName) return false;
    std::memcpy(data.szDeviceName, form.c_str(), form.size() + 1);
    HDC file = OpenFile(name, type, &data);
    if (file == NULLHANDLE) return false;
    SIZEL page{11000, 8500};
    HPS hps = GpiCreatePS(AnchorBlock, file, &page, PU_ARBITRARY | GPIT_MICRO | GPIA_ASSOC);
    bool written = false;
    if (StartDocument(file)) {
        DrawPlot(hps);
        written = EndDocument(file);
    }
    // The presentation space goes before the device context it is associated with.
    GpiDestroyPS(hps);
    DevCloseDC(file);
    return written;
}

bool WriteDataFile(const std::string& name) {
    std::string table = CurveTable();
    HDC file = OpenFile(name, "CSV", nullptr);
    if (file == NULLHANDLE) return false;
    LONG outCount = 0;
    // Each step runs only if the one before succeeded; the context is closed in either case.
    bool written = StartDocument(file) &&
                   DevEscape(file, DEVESC_RAWDATA, static_cast<LONG>(table.size()),
                             reinterpret_cast<PBYTE>(table.data()), &outCount, nullptr) != DEVESC_ERROR &&
                   EndDocument(file);
    DevCloseDC(file);
    return written;
}
