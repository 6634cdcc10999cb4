#include "app/PlotFile.h"

#include <cstring>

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
        std::memcpy(&first, reinterpret_cast<PBYTE>(info) + info->offaoffszMsg, sizeof first);
        cause = reinterpret_cast<PCSZ>(info) + first;
    }
    if (info != nullptr) WinFreeErrorInfo(info);
    WinGetLastError(AnchorBlock);
    return cause;
}

bool WritePlotFile(const std::string& name, const char* type, const std::string& form) {
    DRIVDATA data{};
    data.cb = sizeof(DRIVDATA);
    if (form.size() >= sizeof data.szDeviceName) return false;
    std::memcpy(data.szDeviceName, form.c_str(), form.size() + 1);
    std::string address = name, driver = type;
    DEVOPENSTRUC open{};
    open.pszLogAddress = address.data();
    open.pszDriverName = driver.data();
    open.pdriv = &data;
    WinGetLastError(AnchorBlock);  // a cause left from before is not this file's
    HDC file =
        DevOpenDC(AnchorBlock, OD_FILE, AnyToken, 3, reinterpret_cast<PDEVOPENDATA>(&open), NULLHANDLE);
    if (file == NULLHANDLE) return false;
    SIZEL page{11000, 8500};
    HPS hps = GpiCreatePS(AnchorBlock, file, &page, PU_ARBITRARY | GPIT_MICRO | GPIA_ASSOC);
    LONG outCount = 0;
    bool written = false;
    if (DevEscape(file, DEVESC_STARTDOC, static_cast<LONG>(std::strlen(DocumentName)),
                  reinterpret_cast<PBYTE>(DocumentName), &outCount, nullptr) != DEVESC_ERROR) {
        DrawPlot(hps);
        outCount = 0;
        written = DevEscape(file, DEVESC_ENDDOC, 0, nullptr, &outCount, nullptr) != DEVESC_ERROR;
    }
    GpiDestroyPS(hps);
    DevCloseDC(file);
    return written;
}
