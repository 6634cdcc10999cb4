// DevOpenDC, DevEscape and DevCloseDC on queued device contexts: a document is one page
// the spooler hands out at DEVESC_STARTDOC and takes as a job at DEVESC_ENDDOC.

#include "core/dev/Printing.h"

#include <cstring>
#include <memory>

#include "core/base/Backend.h"
#include "core/base/Errors.h"
#include "core/dev/FileDevice.h"
#include "core/gpi/DeviceContext.h"
#include "pm/dev.h"
#include "pm/shown.h"

namespace platform {
namespace {

// The longest text taken from a caller's pointer: a missing terminator never runs away.
constexpr std::size_t MaxArgument = 4096;

std::string Bounded(PCSZ s) { return s ? std::string(s, strnlen(s, MaxArgument)) : std::string(); }

// Takes the place of a missing spooler, so GetSpooler has an object to return and callers need no
// null check. No document can start on it, which leaves the later calls nothing to do.
class NoSpooler final : public Spooler {
  public:
    std::string OpenQueue(const DevOpenRequest& request) override {
        // StandardQueue runs first so that a faulty printer setup is the cause noted; NoteError
        // keeps the first. With a good setup the missing service is noted instead. Both ways the
        // result is empty, which DevOpenDC takes as failure.
        return StandardQueue(request).empty() ? std::string() : None();
    }
    std::string DefaultQueue() override { return None(); }
    std::string QueueDescription(const std::string&) override { return None(); }
    // The comma operator notes the error, then yields the null device.
    Device* StartDocument(const std::string&, const std::string&) override { return None(), nullptr; }
    bool EndDocument(Device*) override { return false; }
    void AbortDocument(Device*) override {}
    void EndPrint() override {}

  private:
    static std::string None() {
        NoteError(PMERR_SPL_SPOOLER_NOT_RUNNING, "The print service is not running.");
        return {};
    }
};

std::unique_ptr<Spooler>& CurrentSpooler() {
    // Built on first use, so it is ready even for a call made while other files' statics are being
    // initialised.
    static std::unique_ptr<Spooler> spooler = std::make_unique<NoSpooler>();
    return spooler;
}

// Copies the caller's array into a request of its own. The count limits which entries are read,
// and the has… flags tell an absent or null entry from an empty string. With a count of 2, just
// the log address and driver name are looked at.
DevOpenRequest ReadRequest(LONG type, PCSZ token, LONG count, PDEVOPENDATA data) {
    DevOpenRequest r;
    r.type = type;
    r.token = Bounded(token);
    r.count = count;
    r.hasData = data != nullptr;
    if (!data) return r;
    if (count >= 1 && data[0]) r.hasLogAddress = true, r.logAddress = Bounded(data[0]);
    if (count >= 2 && data[1]) r.hasDriverName = true, r.driverName = Bounded(data[1]);
    if (count >= 3 && data[2]) {
        r.hasDrivData = true;
        // Copies a full DRIVDATA, so the caller's block must be at least that large.
        std::memcpy(&r.drivData, data[2], sizeof(DRIVDATA));
    }
    if (count >= 4 && data[3]) r.hasDataType = true, r.dataType = Bounded(data[3]);
    return r;
}

}  // namespace

// Returns the queue's name, or an empty string after noting why the request cannot be served. The
// checks run in the order queue, driver, data type, and the first to fail gives the message. A
// request without a data type counts as PM_Q_STD.
std::string StandardQueue(const DevOpenRequest& request) {
    const std::string& queue = request.logAddress;
    const std::string& driver = request.driverName;
    std::string dataType = request.hasDataType ? request.dataType : std::string("PM_Q_STD");
    // One driver serves every queue: the spooler's own, by its profile name.
    if (queue.empty())
        NoteError(PMERR_SPL_QUEUE_NOT_FOUND, "The printer has no print queue set up.");
    else if (driver != "CUPS")
        NoteError(PMERR_INV_DRIVER_NAME,
                  driver.empty()
                      ? std::string("The printer has no printer driver set up.")
                      : "The printer driver " + pm::ShownName(driver, CP_437) + " is not installed.");
    else if (dataType != "PM_Q_STD")
        NoteError(PMERR_SPL_JOB_REFUSED, "The print data type " + dataType + " is not supported.");
    else
        return queue;
    return {};
}

Spooler& GetSpooler() { return *CurrentSpooler(); }
void SetSpooler(std::unique_ptr<Spooler> spooler) {
    CurrentSpooler() = spooler ? std::move(spooler) : std::make_unique<NoSpooler>();
}
std::unique_ptr<Spooler> TakeSpooler() {
    std::unique_ptr<Spooler> taken = std::move(CurrentSpooler());
    CurrentSpooler() = std::make_unique<NoSpooler>();
    return taken;
}

}  // namespace platform

using namespace platform;

HDC DevOpenDC(HAB, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC) {
    DevOpenRequest request = ReadRequest(lType, pszToken, lCount, pdopData);
    // File contexts branch off before the token is checked, so a token has no effect on them.
    if (lType == OD_FILE) return pdopData && lCount >= 2 ? OpenFileDc(request) : DEV_ERROR;
    if (lType != OD_QUEUED || !pdopData || lCount < 2) return DEV_ERROR;
    // "*" takes the remaining settings from the data given here, the only kind of token served.
    if (pszToken && request.token != "*") return DEV_ERROR;
    std::string name = GetSpooler().OpenQueue(request);
    if (name.empty()) {
        // A refused open ends its print here and an accepted one in DevCloseDC, so each OpenQueue
        // is matched by one EndPrint.
        GetSpooler().EndPrint();
        return DEV_ERROR;
    }
    DeviceContext dc;
    dc.type = OD_QUEUED;
    dc.queue = name;
    return NewDc(std::move(dc));
}

LONG DevEscape(HDC hdc, LONG lCode, LONG lInCount, PBYTE pbInData, PLONG, PBYTE) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc || (dc->type != OD_QUEUED && dc->type != OD_FILE)) return DEVESC_ERROR;
    std::string title;
    if (lCode == DEVESC_STARTDOC && pbInData && lInCount > 0) {
        auto* text = reinterpret_cast<const char*>(pbInData);
        // The title stops at the first zero, at the caller's count or at MaxArgument, whichever
        // comes first.
        title.assign(text,
                     strnlen(text, std::min<std::size_t>(static_cast<std::size_t>(lInCount), MaxArgument)));
    }
    if (dc->type == OD_FILE) {
        // Raw data is taken at its full count, zeros included and without the MaxArgument limit,
        // because it is file content and not a string.
        if (lCode == DEVESC_RAWDATA && pbInData && lInCount > 0)
            return FileEscape(
                *dc, lCode,
                std::string(reinterpret_cast<const char*>(pbInData), static_cast<std::size_t>(lInCount)));
        return FileEscape(*dc, lCode, title);
    }
    switch (lCode) {
        case DEVESC_STARTDOC: {
            if (dc->device) return DEVESC_ERROR;  // one document at a time
            dc->device = GetSpooler().StartDocument(dc->queue, title);
            return dc->device ? DEV_OK : DEVESC_ERROR;
        }
        case DEVESC_ENDDOC: {
            if (!dc->device) return DEVESC_ERROR;
            Device* document = dc->device;
            // Cleared before the job is handed over, so DevCloseDC does not abort a document the
            // spooler has already taken, even if EndDocument fails.
            dc->device = nullptr;
            return GetSpooler().EndDocument(document) ? DEV_OK : DEVESC_ERROR;
        }
        default:
            return DEVESC_NOTIMPLEMENTED;
    }
}

// The order matters: the open document is dropped first, then the print is ended, and the record
// goes last because dc is read up to that point.
HDC DevCloseDC(HDC hdc) {
    DeviceContext* dc = FindDc(hdc);
    if (!dc) return DEV_ERROR;
    // A document never ended is dropped, not printed.
    if (dc->type == OD_QUEUED && dc->device) GetSpooler().AbortDocument(dc->device);
    if (dc->type == OD_FILE) CloseFileDc(*dc);
    if (dc->type == OD_QUEUED) GetSpooler().EndPrint();
    DeleteDc(hdc);
    return static_cast<HDC>(DEV_OK);
}
