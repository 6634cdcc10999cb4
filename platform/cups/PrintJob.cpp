#include "cups/PrintJob.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "cairo/CairoDevice.h"
#include "core/Environment.h"
#include "core/Errors.h"
#include "cups/IppSession.h"
#include "pm/dev.h"

namespace platform::cups {
namespace {

using cairo::Margins;
using cairo::PointsPerUnit;
using cairo::TemporaryFile;

// CUPS sizes are 1/100 mm.
double PointsFromHundredthsMm(int v) { return v / 2540.0 * 72.0; }

// The printable area's margins in points, on the page as it is turned for the plot.
Margins PrintableMargins(const QueueInfo& info) {
    bool turned = info.width > info.length;
    Margins m;
    m.left = PointsFromHundredthsMm(turned ? info.bottom : info.left);
    m.right = PointsFromHundredthsMm(turned ? info.top : info.right);
    m.top = PointsFromHundredthsMm(turned ? info.left : info.top);
    m.bottom = PointsFromHundredthsMm(turned ? info.right : info.bottom);
    return m;
}

}  // namespace

std::unique_ptr<PrintJob> PrintJob::Start(const QueueInfo& queue, const std::string& title) {
    std::unique_ptr<PrintJob> job(new PrintJob(queue, title));
    const std::string tmp = Env("TMPDIR");
    if (!job->file_.Make((tmp.empty() ? "/tmp" : tmp) + "/veltra-XXXXXX.pdf", 4)) {
        NoteFileError(PMERR_SPL_FILE_ERROR, job->file_.Error(), "The print file could not be made");
        return nullptr;
    }
    // Portrait whatever the media's stated orientation.
    int width = std::min(queue.width, queue.length), length = std::max(queue.width, queue.length);
    job->page_ =
        std::make_unique<cairo::RecordedPage>(width / 2540.0 * 96.0, length / 2540.0 * 96.0, PointsPerUnit);
    if (cairo_surface_status(job->page_->Surface()) != CAIRO_STATUS_SUCCESS) {
        NoteFileError(PMERR_SPL_FILE_ERROR, ENOMEM, "The print file could not be made");
        return nullptr;
    }
    return job;
}

bool PrintJob::WriteSheet() {
    double pageW = page_->Width() * PointsPerUnit, pageH = page_->Height() * PointsPerUnit;
    cairo_surface_t* pdf =
        cairo_pdf_surface_create_for_stream(TemporaryFile::CairoWrite, &file_, pageW, pageH);
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, title_.c_str());
    cairo::LayOnto(pdf, 1, *page_, pageW, pageH, PrintableMargins(queue_));
    cairo_surface_finish(pdf);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) file_.Fail(EIO);
    cairo_surface_destroy(pdf);
    page_.reset();
    if (file_.Close()) return true;
    NoteFileError(PMERR_SPL_FILE_ERROR, file_.Error(), "The print file could not be written");
    return false;
}

// One Print-Job on the print's connection. CUPS makes the job only once the whole document has arrived,
// so a document not sent whole leaves no job; once it has been sent whole it counts as handed over,
// answered or not, unless the answer refuses it.
bool PrintJob::Submit(IppSession& session) {
    const CupsLibrary& cups = session.Cups();
    int fd = ::open(file_.Path().c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        NoteFileError(PMERR_SPL_FILE_ERROR, errno, "The print file could not be read");
        if (fd >= 0) ::close(fd);
        return false;
    }
    http_t* http = session.Http();
    if (!http) {
        ::close(fd);
        return false;
    }
    char resource[HTTP_MAX_URI] = "/", scheme[32], user[256], host[256];
    int port = 0;
    cups.httpSeparateURI(HTTP_URI_CODING_ALL, queue_.printerUri.c_str(), scheme, sizeof scheme, user,
                         sizeof user, host, sizeof host, &port, resource, sizeof resource);
    ipp_t* request = cups.ippNewRequest(IPP_OP_PRINT_JOB);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                      queue_.printerUri.c_str());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                      cups.cupsUser());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title_.c_str());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                      "application/pdf");
    cups.ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "print-scaling", nullptr, "none");
    if (!queue_.media.empty())
        cups.ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr, queue_.media.c_str());

    PipeGuard guard;
    session.Watch();
    // The length is the whole body's: the request's attributes and the document after them.
    std::size_t length = cups.ippLength(request) + static_cast<std::size_t>(st.st_size);
    bool whole = cups.cupsSendRequest(http, request, resource, length) == HTTP_STATUS_CONTINUE;
    cups.ippDelete(request);
    std::vector<char> buffer(65536);
    for (off_t sent = 0; whole && sent < st.st_size;) {
        ssize_t n = ::pread(fd, buffer.data(), buffer.size(), sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || session.Late() ||
            cups.cupsWriteRequestData(http, buffer.data(), static_cast<std::size_t>(n)) !=
                HTTP_STATUS_CONTINUE)
            whole = false;
        sent += n > 0 ? n : 0;
    }
    ::close(fd);
    whole = whole && cups.httpFlushWrite(http) >= 0 && !session.TimedOut();
    if (!whole) {
        session.Lost();
        return false;
    }
    ipp_t* response = cups.cupsGetResponse(http, resource);
    if (!response || session.TimedOut()) {
        // Handed over; whatever the spooler does with it now is its own.
        cups.ippDelete(response);
        return true;
    }
    ipp_status_t status = cups.ippGetStatusCode(response);
    cups.ippDelete(response);
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) return true;
    const std::string& name = queue_.name;
    if (status == IPP_STATUS_ERROR_NOT_FOUND)
        NoteError(PMERR_SPL_QUEUE_NOT_FOUND, "The printer " + name + " does not exist.");
    else if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
        NoteError(PMERR_SPL_QUEUE_NOT_ACCEPTING, "The printer " + name + " does not accept jobs.");
    else
        NoteError(PMERR_SPL_JOB_REFUSED,
                  "The printer " + name + " refused the job: " + cups.ippErrorString(status) + ".");
    return false;
}

}  // namespace platform::cups
