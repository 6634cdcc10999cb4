#include "cups/PrintJob.h"

#include <cairo-pdf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "cairo/CairoDevice.h"
#include "cairo/FileStream.h"
#include "core/base/Environment.h"
#include "core/base/Errors.h"
#include "cups/IppSession.h"
#include "pm/dev.h"
#include "pm/shown.h"

namespace platform::cups {
namespace {

using cairo::Margins;
using cairo::PointsPerUnit;

// CUPS sizes are 1/100 mm.
double PointsFromHundredthsMm(int v) { return v / 2540.0 * 72.0; }

// However little of the sheet the printer says it leaves, a print keeps this far (points) from its edges:
// a sheet is never fed to the dot, and a borderless page would otherwise print to its very edge.
constexpr double LeastMargin = 72.0 / 8;

// The printable area's margins in points, on the page as it is turned for the plot.
Margins PrintableMargins(const QueueInfo& info) {
    bool turned = info.width > info.length;
    auto margin = [](int stated) { return std::max(LeastMargin, PointsFromHundredthsMm(stated)); };
    Margins m;
    m.left = margin(turned ? info.bottom : info.left);
    m.right = margin(turned ? info.top : info.right);
    m.top = margin(turned ? info.left : info.top);
    m.bottom = margin(turned ? info.right : info.bottom);
    return m;
}

// Said when the whole document went to the spooler but no answer told that it became a job: it may
// print or not.
constexpr const char* NotConfirmed =
    "The plot was sent to the printer, but the print service did not confirm it; it may or may not print.";

// An HTTP refusal in the standard words for its code (libcups's own follow the locale, which the message
// box, in code page 437, could not show).
std::string HttpWords(http_status_t status) {
    static const std::pair<int, const char*> words[] = {
        {400, "Bad Request"},      {401, "Unauthorized"},          {403, "Forbidden"},
        {404, "Not Found"},        {405, "Method Not Allowed"},    {413, "Request Entity Too Large"},
        {426, "Upgrade Required"}, {500, "Internal Server Error"}, {501, "Not Implemented"},
        {502, "Bad Gateway"},      {503, "Service Unavailable"},   {505, "HTTP Version Not Supported"},
    };
    std::string text = "HTTP " + std::to_string(static_cast<int>(status));
    for (const auto& [code, what] : words)
        if (code == status) text += std::string(" ") + what;
    return text;
}

}  // namespace

std::unique_ptr<PrintJob> PrintJob::Start(const QueueInfo& queue, const std::string& title) {
    std::unique_ptr<PrintJob> job(new PrintJob(queue, title));
    const std::string tmp = Env("TMPDIR");
    if (!job->file_.Make(tmp.empty() ? "/tmp" : tmp, "veltra-", ".pdf")) {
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
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(cairo::WriteToFile, &file_, pageW, pageH);
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, title_.c_str());
    cairo::LayOnto(pdf, 1, *page_, pageW, pageH, PrintableMargins(queue_), cairo::MarginUse::KeptClear);
    cairo_surface_finish(pdf);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) file_.Fail(EIO);
    cairo_surface_destroy(pdf);
    page_.reset();
    if (file_.Close()) return true;
    NoteFileError(PMERR_SPL_FILE_ERROR, file_.Error(), "The print file could not be written");
    return false;
}

// The document's file, open for reading, and its length.
struct PrintJob::Document {
    int fd = -1;
    off_t size = 0;
    Document() = default;
    ~Document() {
        if (fd >= 0) ::close(fd);
    }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
};

// One Print-Job on the print's connection. CUPS makes the job only once the whole document has arrived,
// so a document not sent whole leaves no job. Sent whole, it is handed over only when the spooler answers
// with success and a job id; an answer that refuses it, or one that cannot be read, is a failure; no answer
// at all leaves the job in doubt, and the user is told so.
bool PrintJob::Submit(IppSession& session) {
    Document document;
    if (!OpenDocument(document)) return false;
    http_t* http = session.Http();
    if (!http) return false;
    const std::string resource = Resource(session.Cups());
    PipeGuard guard;
    session.Watch();
    const Sent sent = Send(session, http, document, resource);
    if (sent == Sent::Part) {
        session.Lost();
        return false;
    }
    return TakeAnswer(session, http, resource, sent);
}

bool PrintJob::OpenDocument(Document& document) const {
    document.fd = ::open(file_.Path().c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (document.fd < 0 || ::fstat(document.fd, &st) != 0) {
        NoteFileError(PMERR_SPL_FILE_ERROR, errno, "The print file could not be read");
        return false;
    }
    document.size = st.st_size;
    return true;
}

std::string PrintJob::Resource(const CupsLibrary& cups) const {
    char resource[HTTP_MAX_URI] = "/", scheme[32], user[256], host[256];
    int port = 0;
    cups.httpSeparateURI(HTTP_URI_CODING_ALL, queue_.printerUri.c_str(), scheme, sizeof scheme, user,
                         sizeof user, host, sizeof host, &port, resource, sizeof resource);
    return resource;
}

ipp_t* PrintJob::Request(const CupsLibrary& cups) const {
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
    return request;
}

PrintJob::Sent PrintJob::Send(IppSession& session, http_t* http, const Document& document,
                              const std::string& resource) const {
    const CupsLibrary& cups = session.Cups();
    ipp_t* request = Request(cups);
    // The length is the whole body's: the request's attributes and the document after them.
    std::size_t length = cups.ippLength(request) + static_cast<std::size_t>(document.size);
    const bool asked = cups.cupsSendRequest(http, request, resource.c_str(), length) == HTTP_STATUS_CONTINUE;
    cups.ippDelete(request);
    if (!asked) return Sent::Nothing;
    bool whole = true;
    std::vector<char> buffer(65536);
    for (off_t sent = 0; whole && sent < document.size;) {
        ssize_t n = ::pread(document.fd, buffer.data(), buffer.size(), sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || session.Late() ||
            cups.cupsWriteRequestData(http, buffer.data(), static_cast<std::size_t>(n)) !=
                HTTP_STATUS_CONTINUE)
            whole = false;
        sent += n > 0 ? n : 0;
    }
    return whole && cups.httpFlushWrite(http) >= 0 && !session.TimedOut() ? Sent::Whole : Sent::Part;
}

bool PrintJob::TakeAnswer(IppSession& session, http_t* http, const std::string& resource, Sent sent) const {
    const CupsLibrary& cups = session.Cups();
    // Before the document went, only an answer of success has a body still to be read; the answer of
    // success before the document is no job of it, but a refusal there gives its words.
    const bool whole = sent == Sent::Whole;
    ipp_t* response = whole || cups.httpGetStatus(http) == HTTP_STATUS_OK
                          ? cups.cupsGetResponse(http, resource.c_str())
                          : nullptr;
    if (!whole && response && cups.ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        cups.ippDelete(response);
        response = nullptr;
    }
    if (!response) {
        if (whole)
            NoAnswer(session, http);
        else
            session.Unanswered();
        return false;
    }
    const bool made = Judge(cups, response);
    cups.ippDelete(response);
    return made;
}

void PrintJob::NoAnswer(IppSession& session, http_t* http) const {
    const CupsLibrary& cups = session.Cups();
    const http_status_t answer = cups.httpGetStatus(http);
    // A refusal in HTTP's words tells that no job was made; anything else (no answer in time, one cut
    // short or not IPP) leaves the whole document's job in doubt.
    if (answer == HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED || answer == HTTP_STATUS_UNAUTHORIZED)
        session.Lost();
    else if (answer >= HTTP_STATUS_MULTIPLE_CHOICES && !session.TimedOut() && !session.Late())
        NoteError(PMERR_SPL_JOB_REFUSED, "The print service refused the job: " + HttpWords(answer) + ".");
    else
        NoteError(PMERR_SPL_NOT_CONFIRMED, NotConfirmed);
}

bool PrintJob::Judge(const CupsLibrary& cups, ipp_t* response) const {
    const ipp_status_t status = cups.ippGetStatusCode(response);
    ipp_attribute_t* jobId = cups.ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    const bool made = jobId && cups.ippGetInteger(jobId, 0) > 0;
    ipp_attribute_t* message = cups.ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
    const std::string words =
        Printable(message ? cups.ippGetString(message, 0, nullptr) : cups.ippErrorString(status));
    const std::string& name = queue_.name;
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (made) return true;
        NoteError(PMERR_SPL_NOT_CONFIRMED, NotConfirmed);
    } else if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        NoteError(PMERR_SPL_QUEUE_NOT_FOUND,
                  "The printer " + pm::ShownName(name, CP_437) + " does not exist.");
    } else if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) {
        NoteError(PMERR_SPL_QUEUE_NOT_ACCEPTING,
                  "The printer " + pm::ShownName(name, CP_437) + " does not accept jobs.");
    } else {
        NoteError(PMERR_SPL_JOB_REFUSED,
                  "The printer " + pm::ShownName(name, CP_437) + " refused the job: " + words + ".");
    }
    return false;
}

}  // namespace platform::cups
