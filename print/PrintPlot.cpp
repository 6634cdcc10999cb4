#include "print/PrintPlot.h"

#include <cstring>

#include "graph/DrawPlot.h"
#include "shared/Shared.h"

char DriverName[NameBufferSize];
char QueueName[NameBufferSize];

namespace {

constexpr SIZEL PageSize{11000, 8500};
constexpr ULONG PrinterNameSize = 35;
constexpr ULONG PrinterDescriptionSize = 257;
constexpr std::size_t DeviceNameSize = sizeof(DRIVDATA::szDeviceName);

constexpr const char* BoxCaption = "Veltra";
// When the platform has no cause to give: no device context was asked for, since the printer's
// description in the profile could not be read; or one was, and the platform could not say why.
constexpr const char* UnreadableSettings = "The printer's settings could not be read.";
constexpr const char* NotPrinted = "The plot could not be printed.";

char DataType[] = "PM_Q_STD";
char DocumentName[] = "VELTRA";
char AnyToken[] = "*";

// The text from buffer[from] up to, not including, buffer[to], as a zero-ended text.
void CopyField(char* to, std::size_t size, const char* buffer, std::int16_t from, std::int16_t end) {
    std::size_t n = end > from ? static_cast<std::size_t>(end - from) : 0;
    if (n > size - 1) n = size - 1;
    std::memcpy(to, buffer + from, n);
    to[n] = '\0';
}

std::int16_t LastIndex(const char* text) { return static_cast<std::int16_t>(std::strlen(text) - 1); }

}  // namespace

std::int16_t FindChar(const char* buffer, char ch, std::int16_t last, std::int16_t first) {
    for (std::int16_t i = first < 0 ? 0 : first; i <= last && i >= 0; ++i)
        if (buffer[i] == ch) return i;
    return -1;
}

HDC OpenDefaultPrinter() {
    char PrinterName[PrinterNameSize] = {};
    char PrinterDescription[PrinterDescriptionSize] = {};
    char DeviceName[DeviceNameSize] = {};

    PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "PRINTER", ";", PrinterName, PrinterNameSize);
    std::int16_t cut = FindChar(PrinterName, ';', LastIndex(PrinterName), 0);
    if (cut >= 0) PrinterName[cut] = '\0';

    PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER_PRINTER", PrinterName, ";;;;", PrinterDescription,
                          PrinterDescriptionSize);
    std::int16_t last = LastIndex(PrinterDescription);
    std::int16_t first = FindChar(PrinterDescription, ';', last, 0);
    if (first < 0) return NULLHANDLE;
    std::int16_t second = FindChar(PrinterDescription, ';', last, first + 1);
    if (second < 0) return NULLHANDLE;
    CopyField(DriverName, sizeof DriverName, PrinterDescription, first + 1, second);
    std::int16_t third = FindChar(PrinterDescription, ';', last, second + 1);
    if (third < 0) return NULLHANDLE;
    CopyField(QueueName, sizeof QueueName, PrinterDescription, second + 1, third);
    std::int16_t comma = FindChar(QueueName, ',', LastIndex(QueueName), 0);
    if (comma >= 0) QueueName[comma] = '\0';

    DRIVDATA DriverData{};
    PDRIVDATA driverData = nullptr;
    std::int16_t stop = FindChar(DriverName, '.', LastIndex(DriverName), 0);
    if (stop > 0) {
        DriverName[stop] = '\0';
        const char* device = DriverName + stop + 1;
        std::int16_t deviceEnd = FindChar(device, ',', LastIndex(device), 0);
        if (deviceEnd < 0) deviceEnd = static_cast<std::int16_t>(std::strlen(device));
        // A device name longer than the field holds is cut to it.
        CopyField(DeviceName, sizeof DeviceName, device, 0, deviceEnd);
        DriverData.cb = sizeof(DRIVDATA);
        DriverData.lVersion = 0;
        std::memcpy(DriverData.szDeviceName, DeviceName, sizeof DeviceName);
        DriverData.abGeneralData[0] = 0;
        driverData = &DriverData;
    }

    DEVOPENSTRUC open{};
    open.pszLogAddress = QueueName;
    open.pszDriverName = DriverName;
    open.pdriv = driverData;
    open.pszDataType = DataType;
    return DevOpenDC(AnchorBlock, OD_QUEUED, AnyToken, 4, reinterpret_cast<PDEVOPENDATA>(&open), NULLHANDLE);
}

namespace {

// Tells the user why the print could not be made, in the platform's words for the cause.
// (A DevOpenDC that fails always leaves one, so without it and without a device context the
// description was never passed on.)
void ReportPrintFailure(BOOL opened) {
    PERRINFO info = WinGetErrorInfo(AnchorBlock);
    PCSZ text = opened ? NotPrinted : UnreadableSettings;
    if (info != nullptr && info->cDetailLevel > 0) {
        ULONG first = 0;
        std::memcpy(&first, reinterpret_cast<PBYTE>(info) + info->offaoffszMsg, sizeof first);
        text = reinterpret_cast<PCSZ>(info) + first;
    }
    WinMessageBox(HWND_DESKTOP, ClientWindow, text, BoxCaption, 0, MB_OK | MB_INFORMATION);
    if (info != nullptr) WinFreeErrorInfo(info);
    WinGetLastError(AnchorBlock);
}

}  // namespace

void PrintPlot() {
    BOOL handedOver = FALSE;
    WinGetLastError(AnchorBlock);  // a cause left from before is not this print's
    HDC printer = OpenDefaultPrinter();
    Printing = true;
    if (printer != NULLHANDLE) {
        HPS hps = GpiCreatePS(AnchorBlock, printer, &PageSize, PU_ARBITRARY | GPIT_MICRO | GPIA_ASSOC);
        LONG outCount = 0;
        if (DevEscape(printer, DEVESC_STARTDOC, static_cast<LONG>(std::strlen(DocumentName)),
                      reinterpret_cast<PBYTE>(DocumentName), &outCount, nullptr) != DEVESC_ERROR) {
            DrawPlot(hps);
            outCount = 0;
            handedOver = DevEscape(printer, DEVESC_ENDDOC, 0, nullptr, &outCount, nullptr) != DEVESC_ERROR;
        }
        GpiDestroyPS(hps);
        DevCloseDC(printer);
    }
    Printing = false;
    if (!handedOver) ReportPrintFailure(printer != NULLHANDLE);
}
