#include "cups/Spooler.h"

#include <cairo-pdf.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "cairo/CairoDevice.h"
#include "cairo/RecordedPage.h"
#include "cairo/TemporaryFile.h"
#include "core/Backend.h"
#include "core/Environment.h"
#include "core/Errors.h"
#include "core/Printing.h"
#include "cups/CupsLibrary.h"
#include "pm/dev.h"

namespace platform::cups {
namespace {

using cairo::LayOnto;
using cairo::Margins;
using cairo::PointsPerUnit;
using cairo::RecordedPage;
using cairo::TemporaryFile;

using Clock = std::chrono::steady_clock;

// A spooler that does not answer must never hold the program: one print, from its first call on
// the spooler to EndPrint, has this long in all for its exchanges with the server; the rest of the
// five seconds a user may wait is left for drawing the page and closing.
constexpr auto PrintBudget = std::chrono::milliseconds(4500);
// How often a wait on the server looks at the clock.
constexpr double PollSeconds = 0.1;

// CUPS sizes are 1/100 mm.
double PointsFromHundredthsMm(int v) { return v / 2540.0 * 72.0; }

bool Answered(const CupsLibrary& cups, ipp_t* response) {
    return response && cups.ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// SIGPIPE from a server that went away is held back while we talk to it and dropped afterwards.
class PipeGuard {
  public:
    PipeGuard() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &savedMask_);
    }
    ~PipeGuard() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        timespec zero{0, 0};
        while (sigtimedwait(&pipe, nullptr, &zero) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
    }
    PipeGuard(const PipeGuard&) = delete;
    PipeGuard& operator=(const PipeGuard&) = delete;

  private:
    sigset_t savedMask_{};
};

// At the deadline a timer cuts the print's connection, so that no exchange outlives it, not even
// one with a server that answers a byte at a time (libcups's own timeout sees only silence). The
// handler only shuts the socket down; the call waiting on it then fails on the program's thread.
volatile sig_atomic_t cutFd = -1;
void CutConnection(int) {
    int fd = cutFd;
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

class Cutoff {
  public:
    explicit Cutoff(Clock::time_point at) {
        static const bool installed = [] {
            struct sigaction action {};
            action.sa_handler = CutConnection;
            action.sa_flags = SA_RESTART;
            sigemptyset(&action.sa_mask);
            return sigaction(SIGRTMIN, &action, nullptr) == 0;
        }();
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGRTMIN;
        if (!installed || timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;
        armed_ = true;
        // steady_clock is CLOCK_MONOTONIC here.
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
        // And again until the print is over, in case libcups connected anew meanwhile.
        when.it_interval.tv_nsec = 50000000;
        timer_settime(timer_, TIMER_ABSTIME, &when, nullptr);
    }
    // Disarmed before the connection closes, so that a later file with the same number is safe.
    ~Cutoff() {
        if (armed_) timer_delete(timer_);
        cutFd = -1;
    }
    Cutoff(const Cutoff&) = delete;
    Cutoff& operator=(const Cutoff&) = delete;

  private:
    timer_t timer_{};
    bool armed_ = false;
};

// One print's exchange with the server: one connection of our own, one deadline for all of it,
// and what it learnt of the queues. Once the server is found gone or late, every later call of
// the same print fails at once.
class Print {
  public:
    explicit Print(const CupsLibrary& library) : cups(library), deadline_(Clock::now() + PrintBudget) {}
    ~Print() {
        cutoff_.reset();
        if (http_) cups.httpClose(http_);
    }
    Print(const Print&) = delete;
    Print& operator=(const Print&) = delete;

    // The connection, opened at its first use; null (the cause noted) when the server cannot be had.
    http_t* Http() {
        if (failed_) return nullptr;
        if (http_) return http_;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0) return Fail(PMERR_SPL_SPOOLER_NO_ANSWER), nullptr;
        http_ = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                                  cups.cupsEncryption(), 1, static_cast<int>(left), nullptr);
        if (!http_)
            return Fail(Late() ? PMERR_SPL_SPOOLER_NO_ANSWER : PMERR_SPL_SPOOLER_NOT_RUNNING), nullptr;
        cups.httpSetTimeout(http_, PollSeconds, &Print::KeepWaiting, this);
        cutoff_.emplace(deadline_);
        Watch();
        return http_;
    }

    // The socket the cutoff shuts down: libcups opens another when the server closed the last.
    void Watch() const { cutFd = http_ ? cups.httpGetFd(http_) : -1; }

    // Sends the request (taking it) and returns the answer, whatever its status; null when none
    // came in time, the cause noted.
    ipp_t* Ask(ipp_t* request, const char* resource) {
        http_t* http = Http();
        if (!http) {
            cups.ippDelete(request);
            return nullptr;
        }
        PipeGuard guard;
        Watch();
        ipp_t* response = cups.cupsDoRequest(http, request, resource);
        if (!response || timedOut_) {
            cups.ippDelete(response);
            Lost();
            return nullptr;
        }
        return response;
    }

    // The request got no answer in time, or the connection broke.
    void Lost() {
        if (timedOut_ || Late())
            Fail(PMERR_SPL_SPOOLER_NO_ANSWER);
        else if (cups.cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
            Fail(PMERR_SPL_SPOOLER_NOT_RUNNING);
        else
            Fail(PMERR_SPL_CONNECTION_LOST);
    }

    bool Late() const { return Clock::now() >= deadline_; }
    bool TimedOut() const { return timedOut_; }

    struct QueueInfo {
        bool found = false;
        std::string name, deviceUri, makeAndModel, printerUri, media;
        bool accepting = true;
        int width = 0, length = 0;                     // the default media, 1/100 mm
        int left = 0, right = 0, top = 0, bottom = 0;  // its margins
    };
    std::map<std::string, QueueInfo> queues;
    const CupsLibrary& cups;

  private:
    void Fail(ULONG code) {
        failed_ = true;
        switch (code) {
            case PMERR_SPL_SPOOLER_NOT_RUNNING:
                NoteError(code, "The print service is not running.");
                break;
            case PMERR_SPL_SPOOLER_NO_ANSWER:
                NoteError(code, "The print service does not answer.");
                break;
            default:
                NoteError(code, "The connection to the print service was lost.");
                break;
        }
    }

    static int KeepWaiting(http_t*, void* self) {
        auto* print = static_cast<Print*>(self);
        print->Watch();
        if (!print->Late()) return 1;
        print->timedOut_ = true;
        return 0;  // give up the request
    }

    Clock::time_point deadline_;
    http_t* http_ = nullptr;
    std::optional<Cutoff> cutoff_;
    bool failed_ = false, timedOut_ = false;
};

// CUPS refuses these in queue names; a name with them is not asked about at all.
bool PlausibleQueueName(const std::string& name) {
    if (name.empty() || name.size() > 127) return false;
    for (unsigned char c : name)
        if (c <= ' ' || c == 0x7F || c == '/' || c == '\\' || c == '?' || c == '#' || c == '\'' || c == '"')
            return false;
    return true;
}

std::string PrinterUri(const CupsLibrary& cups, const std::string& queue) {
    char uri[HTTP_MAX_URI];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.ippPort(),
                          "/printers/%s", queue.c_str());
    return uri;
}

std::string Text(const CupsLibrary& cups, ipp_t* response, const char* attr) {
    ipp_attribute_t* a = cups.ippFindAttribute(response, attr, IPP_TAG_ZERO);
    const char* s = a ? cups.ippGetString(a, 0, nullptr) : nullptr;
    return s ? s : "";
}

int Integer(const CupsLibrary& cups, ipp_t* collection, const char* attr) {
    ipp_attribute_t* a = collection ? cups.ippFindAttribute(collection, attr, IPP_TAG_INTEGER) : nullptr;
    return a ? cups.ippGetInteger(a, 0) : 0;
}

// The default media: its size and margins from media-col-default, else the size its name states.
void ReadMedia(const CupsLibrary& cups, ipp_t* response, Print::QueueInfo& info) {
    info.media = Text(cups, response, "media-default");
    ipp_attribute_t* col = cups.ippFindAttribute(response, "media-col-default", IPP_TAG_BEGIN_COLLECTION);
    ipp_t* media = col ? cups.ippGetCollection(col, 0) : nullptr;
    ipp_attribute_t* sizeAttr =
        media ? cups.ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION) : nullptr;
    ipp_t* size = sizeAttr ? cups.ippGetCollection(sizeAttr, 0) : nullptr;
    info.width = Integer(cups, size, "x-dimension");
    info.length = Integer(cups, size, "y-dimension");
    info.left = Integer(cups, media, "media-left-margin");
    info.right = Integer(cups, media, "media-right-margin");
    info.top = Integer(cups, media, "media-top-margin");
    info.bottom = Integer(cups, media, "media-bottom-margin");
    if (info.width <= 0 || info.length <= 0) {
        pwg_media_t* pwg = info.media.empty() ? nullptr : cups.pwgMediaForPWG(info.media.c_str());
        info.width = pwg ? pwg->width : 0;
        info.length = pwg ? pwg->length : 0;
        info.left = info.right = info.top = info.bottom = 0;
    }
}

// What a print needs of a queue; asking for no more keeps the answer small (libcups reads an
// answer attribute by attribute).
const char* const QueueAttributes[] = {
    "printer-name",  "device-uri",        "printer-make-and-model",   "printer-uri-supported",
    "media-default", "media-col-default", "printer-is-accepting-jobs"};

void AskForQueueAttributes(const CupsLibrary& cups, ipp_t* request) {
    cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       static_cast<int>(std::size(QueueAttributes)), nullptr, QueueAttributes);
}

// Keeps what an answer tells of a queue; false when it names none.
bool ReadQueue(const CupsLibrary& cups, ipp_t* response, const std::string& uri, Print::QueueInfo& info) {
    info.name = Text(cups, response, "printer-name");
    info.deviceUri = Text(cups, response, "device-uri");
    info.makeAndModel = Text(cups, response, "printer-make-and-model");
    info.printerUri = Text(cups, response, "printer-uri-supported");
    if (info.printerUri.empty()) info.printerUri = uri.empty() ? PrinterUri(cups, info.name) : uri;
    ipp_attribute_t* accepting =
        cups.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    info.accepting = !accepting || cups.ippGetBoolean(accepting, 0);
    ReadMedia(cups, response, info);
    info.found = !info.name.empty();
    return info.found;
}

// What the print knows of a queue, asked of the server once per print: null when it has no such
// queue or did not answer (then the cause is noted).
const Print::QueueInfo* Queue(Print& print, const std::string& queue) {
    const CupsLibrary& cups = print.cups;
    auto known = print.queues.find(queue);
    if (known != print.queues.end()) return known->second.found ? &known->second : nullptr;
    Print::QueueInfo& info = print.queues[queue];
    if (!PlausibleQueueName(queue)) return nullptr;
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    std::string uri = PrinterUri(cups, queue);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    AskForQueueAttributes(cups, request);
    ipp_t* response = print.Ask(request, "/");
    if (!Answered(cups, response)) {
        // An answer that says no: there is no such queue. No answer: the cause is noted already.
        if (!response) print.queues.erase(queue);
        cups.ippDelete(response);
        return nullptr;
    }
    bool found = ReadQueue(cups, response, uri, info);
    cups.ippDelete(response);
    return found ? &info : nullptr;
}

// The user's own default, as CUPS's clients choose it: the environment, then lpoptions.
std::string UserDefault() {
    if (const char* env = std::getenv("LPDEST"); env && *env) return env;
    if (const char* env = std::getenv("PRINTER"); env && *env && std::strcmp(env, "lp") != 0) return env;
    const char* home = std::getenv("HOME");
    if (!home || getuid() == 0) return {};
    std::ifstream in(std::string(home) + "/.cups/lpoptions");
    std::string line;
    for (int lines = 0; lines < 10000 && std::getline(in, line); ++lines) {
        if (line.rfind("Default ", 0) != 0) continue;
        std::string name = line.substr(8);
        name = name.substr(0, name.find_first_of(" \t/"));
        return name;
    }
    return {};
}

struct Document {
    TemporaryFile file;  // removed when the document goes
    std::unique_ptr<RecordedPage> page;
    std::string queue, title;
    Print::QueueInfo info;
};

// The printable area's margins in points, on the page as it is turned for the plot.
Margins PrintableMargins(const Print::QueueInfo& info) {
    bool turned = info.width > info.length;
    Margins m;
    m.left = PointsFromHundredthsMm(turned ? info.bottom : info.left);
    m.right = PointsFromHundredthsMm(turned ? info.top : info.right);
    m.top = PointsFromHundredthsMm(turned ? info.left : info.top);
    m.bottom = PointsFromHundredthsMm(turned ? info.right : info.bottom);
    return m;
}

// Lays the recorded page onto a PDF sheet in the document's file and closes it; false (the cause
// noted) when it could not be written whole.
bool WriteSheet(Document& doc) {
    double pageW = doc.page->Width() * PointsPerUnit, pageH = doc.page->Height() * PointsPerUnit;
    cairo_surface_t* pdf =
        cairo_pdf_surface_create_for_stream(TemporaryFile::CairoWrite, &doc.file, pageW, pageH);
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, doc.title.c_str());
    LayOnto(pdf, 1, *doc.page, pageW, pageH, PrintableMargins(doc.info));
    cairo_surface_finish(pdf);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) doc.file.Fail(EIO);
    cairo_surface_destroy(pdf);
    doc.page.reset();
    if (doc.file.Close()) return true;
    NoteFileError(PMERR_SPL_FILE_ERROR, doc.file.Error(), "The print file could not be written");
    return false;
}

class CupsSpooler final : public Spooler {
  public:
    std::string OpenQueue(const DevOpenRequest& request) override {
        std::string queue = StandardQueue(request);
        if (queue.empty()) return {};
        const Print::QueueInfo* info = Find(queue);
        if (!info) NoteError(PMERR_SPL_QUEUE_NOT_FOUND, "The printer " + queue + " does not exist.");
        return info ? info->name : std::string();
    }

    std::string DefaultQueue() override {
        std::string user = UserDefault();
        if (!user.empty()) return user;
        Print* print = Current();
        if (!print) return {};
        const CupsLibrary& cups = print->cups;
        // The default queue's answer is all the print will need to know of it.
        ipp_t* request = cups.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
        AskForQueueAttributes(cups, request);
        ipp_t* response = print->Ask(request, "/");
        Print::QueueInfo info;
        std::string name =
            Answered(cups, response) && ReadQueue(cups, response, "", info) ? info.name : std::string();
        cups.ippDelete(response);
        if (!name.empty()) print->queues[name] = info;
        return name;
    }

    std::string QueueDescription(const std::string& queue) override {
        const Print::QueueInfo* info = Find(queue);
        return info ? CupsDescription(info->deviceUri, info->makeAndModel, info->name) : std::string();
    }

    Device* StartDocument(const std::string& queue, const std::string& title) override {
        const Print::QueueInfo* info = Find(queue);
        if (!info) {
            NoteError(PMERR_SPL_QUEUE_NOT_FOUND, "The printer " + queue + " does not exist.");
            return nullptr;
        }
        if (!info->accepting) {
            NoteError(PMERR_SPL_QUEUE_NOT_ACCEPTING, "The printer " + queue + " does not accept jobs.");
            return nullptr;
        }
        if (info->width <= 0 || info->length <= 0) {
            NoteError(PMERR_SPL_NO_MEDIA, "The printer " + queue + " reports no paper size.");
            return nullptr;
        }
        auto doc = std::make_unique<Document>();
        doc->queue = info->name;
        doc->title = title;
        doc->info = *info;
        const std::string tmp = Env("TMPDIR");
        if (!doc->file.Make((tmp.empty() ? "/tmp" : tmp) + "/veltra-XXXXXX.pdf", 4)) {
            NoteFileError(PMERR_SPL_FILE_ERROR, doc->file.Error(), "The print file could not be made");
            return nullptr;
        }
        // Portrait whatever the media's stated orientation.
        int width = std::min(info->width, info->length), length = std::max(info->width, info->length);
        doc->page =
            std::make_unique<RecordedPage>(width / 2540.0 * 96.0, length / 2540.0 * 96.0, PointsPerUnit);
        if (cairo_surface_status(doc->page->Surface()) != CAIRO_STATUS_SUCCESS) {
            NoteFileError(PMERR_SPL_FILE_ERROR, ENOMEM, "The print file could not be made");
            return nullptr;
        }
        Device* device = doc->page.get();
        documents_[device] = std::move(doc);
        return device;
    }

    bool EndDocument(Device* device) override {
        auto it = documents_.find(device);
        if (it == documents_.end()) return false;
        std::unique_ptr<Document> doc = std::move(it->second);
        documents_.erase(it);
        Print* print = nullptr;
        return WriteSheet(*doc) && (print = Current()) && Submit(*print, *doc);
    }

    void AbortDocument(Device* device) override {
        auto it = documents_.find(device);
        if (it != documents_.end()) documents_.erase(it);
    }

    void EndPrint() override { print_.reset(); }

  private:
    // The print's exchange with the server, begun by its first need of CUPS; null (the cause noted) when
    // libcups cannot be had.
    Print* Current() {
        if (print_) return print_.get();
        const CupsLibrary* cups = LoadCups();
        if (cups) print_ = std::make_unique<Print>(*cups);
        return print_.get();
    }

    const Print::QueueInfo* Find(const std::string& queue) {
        Print* print = Current();
        return print ? Queue(*print, queue) : nullptr;
    }

    // Sends the document to its queue as one Print-Job on the print's connection. CUPS makes the job
    // only once the whole document has arrived, so a document not sent whole leaves no job; once it
    // has been sent whole it counts as handed over, answered or not, unless the answer refuses it.
    bool Submit(Print& print, Document& doc) {
        const CupsLibrary& cups = print.cups;
        int fd = ::open(doc.file.Path().c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            NoteFileError(PMERR_SPL_FILE_ERROR, errno, "The print file could not be read");
            if (fd >= 0) ::close(fd);
            return false;
        }
        http_t* http = print.Http();
        if (!http) {
            ::close(fd);
            return false;
        }
        char resource[HTTP_MAX_URI] = "/", scheme[32], user[256], host[256];
        int port = 0;
        cups.httpSeparateURI(HTTP_URI_CODING_ALL, doc.info.printerUri.c_str(), scheme, sizeof scheme, user,
                             sizeof user, host, sizeof host, &port, resource, sizeof resource);
        ipp_t* request = cups.ippNewRequest(IPP_OP_PRINT_JOB);
        cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                          doc.info.printerUri.c_str());
        cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                          cups.cupsUser());
        cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, doc.title.c_str());
        cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                          "application/pdf");
        cups.ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "print-scaling", nullptr, "none");
        if (!doc.info.media.empty())
            cups.ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "media", nullptr,
                              doc.info.media.c_str());

        PipeGuard guard;
        print.Watch();
        // The length is the whole body's: the request's attributes and the document after them.
        std::size_t length = cups.ippLength(request) + static_cast<std::size_t>(st.st_size);
        bool whole = cups.cupsSendRequest(http, request, resource, length) == HTTP_STATUS_CONTINUE;
        cups.ippDelete(request);
        std::vector<char> buffer(65536);
        for (off_t sent = 0; whole && sent < st.st_size;) {
            ssize_t n = ::pread(fd, buffer.data(), buffer.size(), sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || print.Late() ||
                cups.cupsWriteRequestData(http, buffer.data(), static_cast<std::size_t>(n)) !=
                    HTTP_STATUS_CONTINUE)
                whole = false;
            sent += n > 0 ? n : 0;
        }
        ::close(fd);
        whole = whole && cups.httpFlushWrite(http) >= 0 && !print.TimedOut();
        if (!whole) {
            print.Lost();
            return false;
        }
        ipp_t* response = cups.cupsGetResponse(http, resource);
        if (!response || print.TimedOut()) {
            // Handed over; whatever the spooler does with it now is its own.
            cups.ippDelete(response);
            return true;
        }
        ipp_status_t status = cups.ippGetStatusCode(response);
        cups.ippDelete(response);
        if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) return true;
        if (status == IPP_STATUS_ERROR_NOT_FOUND)
            NoteError(PMERR_SPL_QUEUE_NOT_FOUND, "The printer " + doc.queue + " does not exist.");
        else if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
            NoteError(PMERR_SPL_QUEUE_NOT_ACCEPTING, "The printer " + doc.queue + " does not accept jobs.");
        else
            NoteError(PMERR_SPL_JOB_REFUSED,
                      "The printer " + doc.queue + " refused the job: " + cups.ippErrorString(status) + ".");
        return false;
    }

    std::unique_ptr<Print> print_;
    std::map<Device*, std::unique_ptr<Document>> documents_;
};

}  // namespace

void InstallSpooler() { SetSpooler(std::make_unique<CupsSpooler>()); }

std::string CupsDescription(const std::string& deviceUri, const std::string& makeAndModel,
                            const std::string& name) {
    auto field = [](std::string s) {
        for (char& c : s)
            if (c == ';') c = '_';
        return s;
    };
    std::string model = field(makeAndModel);
    return field(deviceUri) + ";CUPS" + (model.empty() ? "" : "." + model) + ";" + name + ";;";
}

}  // namespace platform::cups
