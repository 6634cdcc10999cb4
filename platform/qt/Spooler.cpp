/*
 * Prints by drawing a document as PDF into a temporary file and handing that file to the CUPS
 * server when the document ends. StartDocument asks for the queue's default paper size, opens the
 * file and returns a drawing device; that pointer is the key by which EndDocument or AbortDocument
 * finds the document again. Each query opens a short-lived Connection, and all connections share
 * one record of when the server last failed to answer. Failures come back as empty strings, null
 * or false.
 */
#include "qt/Spooler.h"

#include <cairo-pdf.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "core/Backend.h"
#include "core/Printing.h"
#include "qt/CairoDevice.h"

namespace platform::qt {
namespace {

using Clock = std::chrono::steady_clock;

// A spooler that does not answer must never hold the program: every connection and
// every request is bounded, and one that timed out makes the spooler count as gone for
// a while, so the calls of the same print fail at once instead of waiting again.
constexpr int ConnectMsec = 3000;
constexpr double RequestSeconds = 3.0;
constexpr auto UnreachableFor = std::chrono::seconds(5);
// Starts at the clock's epoch, so the server counts as reachable until a first timeout.
Clock::time_point unreachableUntil{};

void MarkUnreachable() { unreachableUntil = Clock::now() + UnreachableFor; }
bool Unreachable() { return Clock::now() < unreachableUntil; }

// Printer device units are 1/96 inch; PDF points are 1/72 inch; CUPS sizes are 1/100 mm.
constexpr double PointsPerUnit = 72.0 / 96.0;
// 21000 (210 mm) gives about 793.7 units, which PointsPerUnit turns into about 595.3 points.
double UnitsFromHundredthsMm(int v) { return v / 2540.0 * 96.0; }

// A connection of our own to the CUPS server, with the time limits set. SIGPIPE from a
// server that went away is held back while it is open and dropped afterwards.
class Connection {
public:
    // The signal is blocked before any early return, so the destructor has a saved mask to restore
    // in every case. The mask belongs to the calling thread, so a Connection must end on the
    // thread that made it.
    Connection() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &savedMask_);
        if (Unreachable()) return;
        auto start = Clock::now();
        http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, ConnectMsec, nullptr);
        if (!http_) {
            // A failure after at least 2400 of the 3000 ms is taken for a timeout. A quick refusal
            // is not, so the next call tries again at once.
            if (Clock::now() - start >= std::chrono::milliseconds(ConnectMsec * 8 / 10)) MarkUnreachable();
            return;
        }
        httpSetTimeout(http_, RequestSeconds, &Connection::TimedOut, this);
    }
    // The order matters: the connection closes while SIGPIPE is still blocked, a pending one is
    // then consumed, and the old mask comes back last. Restoring it earlier would deliver the
    // signal, whose default action ends the process.
    ~Connection() {
        if (http_) httpClose(http_);
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        timespec zero{0, 0};
        // With a zero timeout this returns the signal's number while one is pending and -1 as soon
        // as none is.
        while (sigtimedwait(&pipe, nullptr, &zero) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
    }
    // A copy would close the same connection twice.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Turns null as soon as any request times out, even on a connection that opened well, so
    // callers must test it before each use.
    http_t* Http() const { return Unreachable() ? nullptr : http_; }
    // True when the last call finished in time; a late one marks the spooler unreachable.
    bool InTime() const { return !timedOut_; }

private:
    // Called by CUPS when a request passes RequestSeconds. The flag is not reset, so InTime stays
    // false for the rest of this connection's life.
    static int TimedOut(http_t*, void* self) {
        static_cast<Connection*>(self)->timedOut_ = true;
        MarkUnreachable();
        return 0;  // give up the request
    }

    http_t* http_ = nullptr;
    bool timedOut_ = false;
    sigset_t savedMask_{};
};

// CUPS refuses these in queue names; a name with them is not asked about at all.
bool PlausibleQueueName(const std::string& name) {
    if (name.empty() || name.size() > 127) return false;
    // Read as unsigned, the bytes of UTF-8 names are 0x80 and above and pass; as signed values
    // they would be negative and fail the first test.
    for (unsigned char c : name)
        if (c <= ' ' || c == 0x7F || c == '/' || c == '\\' || c == '?' || c == '#' || c == '\'' || c == '"')
            return false;
    return true;
}

// The host here is part of the queue's name in the request; the open connection decides which
// server receives it.
std::string PrinterUri(const std::string& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.c_str());
    return uri;
}

// After a successful QueryQueue, name and printerUri are filled; the other fields may be empty.
struct QueueInfo {
    std::string name, deviceUri, makeAndModel, printerUri, mediaDefault;
};

// A missing attribute, or one without a string value, reads as empty.
std::string Text(ipp_t* response, const char* attr) {
    ipp_attribute_t* a = ippFindAttribute(response, attr, IPP_TAG_ZERO);
    const char* s = a ? ippGetString(a, 0, nullptr) : nullptr;
    return s ? s : "";
}

// Fills info with what the server says about the queue, the server's own spelling of its name
// included. Success needs an answer in time, a success status and a name.
bool QueryQueue(Connection& c, const std::string& queue, QueueInfo& info) {
    if (!PlausibleQueueName(queue) || !c.Http()) return false;
    static const char* const wanted[] = {"printer-name", "device-uri", "printer-make-and-model",
                                         "printer-uri-supported", "media-default"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    std::string uri = PrinterUri(queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    // The 5 must match the number of entries in wanted.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 5, nullptr, wanted);
    // cupsDoRequest frees the request itself, so just the response is deleted below.
    ipp_t* response = cupsDoRequest(c.Http(), request, "/");
    bool ok = response && c.InTime() && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (ok) {
        info.name = Text(response, "printer-name");
        info.deviceUri = Text(response, "device-uri");
        info.makeAndModel = Text(response, "printer-make-and-model");
        info.printerUri = Text(response, "printer-uri-supported");
        info.mediaDefault = Text(response, "media-default");
        if (info.printerUri.empty()) info.printerUri = uri;
        ok = !info.name.empty();
    }
    ippDelete(response);
    return ok;
}

// The user's own default, as CUPS's clients choose it: the environment, then lpoptions.
std::string UserDefault() {
    if (const char* env = std::getenv("LPDEST"); env && *env) return env;
    // A PRINTER value of "lp" is passed over, and the search goes on in the options file.
    if (const char* env = std::getenv("PRINTER"); env && *env && std::strcmp(env, "lp") != 0) return env;
    const char* home = std::getenv("HOME");
    if (!home || getuid() == 0) return {};
    std::ifstream in(std::string(home) + "/.cups/lpoptions");
    std::string line;
    // The line limit bounds the work on a very long file.
    for (int lines = 0; lines < 10000 && std::getline(in, line); ++lines) {
        if (line.rfind("Default ", 0) != 0) continue;
        // "Default " is 8 characters long. "Default office/draft media=A4" leaves "office": the
        // cut at the slash drops the instance, and a cut at a blank drops the options.
        std::string name = line.substr(8);
        name = name.substr(0, name.find_first_of(" \t/"));
        return name;
    }
    return {};
}

// The page of a document: a cairo PDF surface on a private temporary file.
struct Document {
    std::unique_ptr<CairoDevice> device;
    std::string path;
    // -1 means no open file, which keeps Close from closing a descriptor twice.
    int fd = -1;
    std::string queue, title;
    bool writeFailed = false;
};

// cairo's output callback. A write may take part of the data: if 4096 of 10000 bytes go out, the
// loop continues with the remaining 5904. An interrupted write is repeated, and any other failure
// is remembered in writeFailed for Close.
cairo_status_t WriteToFd(void* closure, const unsigned char* data, unsigned int length) {
    auto* doc = static_cast<Document*>(closure);
    while (length > 0) {
        ssize_t n = ::write(doc->fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            doc->writeFailed = true;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

// Finishes the PDF and closes its file; false when it could not be written whole.
bool Close(Document& doc) {
    bool ok = false;
    if (doc.device) {
        cairo_surface_t* s = doc.device->Surface();
        // Finishing writes the rest of the PDF through WriteToFd, so the descriptor must stay open
        // until after this. The status is read before the device is released.
        cairo_surface_finish(s);
        ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && !doc.writeFailed;
        doc.device.reset();
    }
    if (doc.fd >= 0) {
        // Closing can report a write error that came late, so it counts against the result too.
        if (::close(doc.fd) != 0) ok = false;
        doc.fd = -1;
    }
    return ok;
}

// Owns every unfinished document; callers hold plain Device pointers, which stop being valid at
// EndDocument or AbortDocument.
class CupsSpooler final : public Spooler {
public:
    // Documents neither ended nor aborted are dropped without printing, and their files removed.
    ~CupsSpooler() override {
        for (auto& [d, doc] : documents_) Discard(*doc);
    }

    std::string OpenQueue(const DevOpenRequest& request) override {
        std::string queue = StandardQueue(request);
        if (queue.empty()) return {};
        Connection c;
        QueueInfo info;
        return QueryQueue(c, queue, info) ? info.name : std::string();
    }

    // The user's own choice is returned without asking the server whether that queue exists.
    std::string DefaultQueue() override {
        std::string user = UserDefault();
        if (!user.empty()) return user;
        Connection c;
        if (!c.Http()) return {};
        ipp_t* response = cupsDoRequest(c.Http(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
        std::string name;
        if (response && c.InTime() && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE)
            name = Text(response, "printer-name");
        ippDelete(response);
        return name;
    }

    std::string QueueDescription(const std::string& queue) override {
        Connection c;
        QueueInfo info;
        if (!QueryQueue(c, queue, info)) return {};
        return CupsDescription(info.deviceUri, info.makeAndModel, info.name);
    }

    // Returns null when the paper size can't be learned or the file or surface can't be made. The
    // server is needed here just for the size; it is contacted again at EndDocument.
    Device* StartDocument(const std::string& queue, const std::string& title) override {
        int width = 0, length = 0;
        if (!DefaultMedia(queue, width, length)) return nullptr;
        // Portrait whatever the media's stated orientation.
        if (width > length) std::swap(width, length);
        auto doc = std::make_unique<Document>();
        doc->queue = queue;
        doc->title = title;
        const char* tmp = std::getenv("TMPDIR");
        doc->path = std::string(tmp && *tmp ? tmp : "/tmp") + "/veltra-XXXXXX.pdf";
        // The 4 is the length of ".pdf". mkstemps replaces the X's in place, so path then holds
        // the real name that is later printed and removed.
        doc->fd = mkstemps(doc->path.data(), 4);
        if (doc->fd < 0) return nullptr;
        double w = UnitsFromHundredthsMm(width), h = UnitsFromHundredthsMm(length);
        // cairo keeps doc.get() for its callbacks. Moving the unique_ptr into the map leaves the
        // Document at the same address, so that pointer stays good.
        cairo_surface_t* surface =
            cairo_pdf_surface_create_for_stream(WriteToFd, doc.get(), w * PointsPerUnit, h * PointsPerUnit);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
        // The device is made before the status check so that Discard can finish the surface along
        // with the file on failure.
        doc->device = std::make_unique<CairoDevice>(surface, w, h, PointsPerUnit);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            Discard(*doc);
            return nullptr;
        }
        // Taken before the move below, which leaves doc empty.
        Device* device = doc->device.get();
        documents_[device] = std::move(doc);
        return device;
    }

    // The document leaves the map first, so a second call with the same device returns false. The
    // PDF is closed before it is sent, so the server gets it whole, and the file is removed
    // whether or not printing worked.
    bool EndDocument(Device* device) override {
        auto it = documents_.find(device);
        if (it == documents_.end()) return false;
        std::unique_ptr<Document> doc = std::move(it->second);
        documents_.erase(it);
        bool ok = Close(*doc);
        if (ok) {
            Connection c;
            ok = c.Http() != nullptr;
            if (ok) {
                cups_option_t* options = nullptr;
                // Asks for the page at its own size, since it was already drawn to the queue's
                // paper.
                int n = cupsAddOption("print-scaling", "none", 0, &options);
                n = cupsAddOption("document-format", "application/pdf", n, &options);
                int job = cupsPrintFile2(c.Http(), doc->queue.c_str(), doc->path.c_str(), doc->title.c_str(), n,
                                         options);
                cupsFreeOptions(n, options);
                // A job number of 0 means that CUPS did not accept the job.
                ok = job > 0 && c.InTime();
            }
        }
        ::unlink(doc->path.c_str());
        return ok;
    }

    void AbortDocument(Device* device) override {
        auto it = documents_.find(device);
        if (it == documents_.end()) return;
        Discard(*it->second);
        documents_.erase(it);
    }

private:
    // Whether the PDF was written whole doesn't matter here, so the result of Close is ignored.
    static void Discard(Document& doc) {
        Close(doc);
        if (!doc.path.empty()) ::unlink(doc.path.c_str());
    }

    // The queue's default media as CUPS reports it, in 1/100 mm.
    static bool DefaultMedia(const std::string& queue, int& width, int& length) {
        Connection c;
        QueueInfo info;
        if (!QueryQueue(c, queue, info)) return false;
        cups_option_t* options = nullptr;
        // The destination is built by hand rather than fetched from CUPS, so it must carry the
        // printer's URI itself.
        int n = cupsAddOption("printer-uri-supported", info.printerUri.c_str(), 0, &options);
        // cupsGetDestMediaDefault takes the destination's "media", else US Letter: give it the queue's.
        if (!info.mediaDefault.empty()) n = cupsAddOption("media", info.mediaDefault.c_str(), n, &options);
        cups_dest_t dest{};
        // Borrows info's string and the options array, so both must outlive the calls that use
        // dest.
        dest.name = info.name.data();
        dest.num_options = n;
        dest.options = options;
        bool ok = false;
        if (c.Http()) {
            cups_dinfo_t* dinfo = cupsCopyDestInfo(c.Http(), &dest);
            cups_size_t size{};
            // Time is checked after each of the two calls, because a late one may still return a
            // usable-looking result.
            if (dinfo && c.InTime() && cupsGetDestMediaDefault(c.Http(), &dest, dinfo, 0, &size) && c.InTime()) {
                width = size.width;
                length = size.length;
                ok = width > 0 && length > 0;
            }
            cupsFreeDestInfo(dinfo);
        }
        cupsFreeOptions(n, options);
        return ok;
    }

    std::map<Device*, std::unique_ptr<Document>> documents_;
};

}  // namespace

void InstallSpooler() { SetSpooler(std::make_unique<CupsSpooler>()); }

// Joins the fields with semicolons: "a;b", "M" and "q" give "a_b;CUPS.M;q;;", and an empty model
// gives "a_b;CUPS;q;;".
std::string CupsDescription(const std::string& deviceUri, const std::string& makeAndModel, const std::string& name) {
    // A semicolon within the URI or model would read as a field boundary, so it becomes an
    // underscore.
    auto field = [](std::string s) {
        for (char& c : s)
            if (c == ';') c = '_';
        return s;
    };
    std::string model = field(makeAndModel);
    return field(deviceUri) + ";CUPS" + (model.empty() ? "" : "." + model) + ";" + name + ";;";
}

}  // namespace platform::qt
