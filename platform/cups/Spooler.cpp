#include "cups/Spooler.h"

#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "core/base/Backend.h"
#include "core/base/Errors.h"
#include "core/dev/Printing.h"
#include "cups/ClientFiles.h"
#include "cups/CupsLibrary.h"
#include "cups/DefaultDestination.h"
#include "cups/IppSession.h"
#include "cups/Paper.h"
#include "cups/PrintJob.h"
#include "pm/dev.h"
#include "pm/shown.h"

namespace platform::cups {
namespace {

// CUPS refuses these in queue names; a name with them is not asked about at all.
bool PlausibleQueueName(const std::string& name) {
    if (name.empty() || name.size() > 127) return false;
    for (unsigned char c : name)
        if (c <= ' ' || c == 0x7F || c == '/' || c == '\\' || c == '?' || c == '#' || c == '\'' || c == '"')
            return false;
    return true;
}

// The default media: its size and margins from media-col-default, else the size its name states; only
// a paper that makes sense.
void ReadMedia(const CupsLibrary& cups, ipp_t* response, QueueInfo& info) {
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
    pwg_media_t* pwg = info.media.empty() ? nullptr : cups.pwgMediaForPWG(info.media.c_str());
    ChoosePaper(info, pwg ? pwg->width : 0, pwg ? pwg->length : 0);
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
bool ReadQueue(const CupsLibrary& cups, ipp_t* response, const std::string& uri, QueueInfo& info) {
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

class CupsSpooler final : public Spooler {
  public:
    std::string OpenQueue(const DevOpenRequest& request) override {
        std::string queue = StandardQueue(request);
        if (queue.empty()) return {};
        const QueueInfo* info = Queue(queue);
        if (!info)
            NoteError(PMERR_SPL_QUEUE_NOT_FOUND,
                      "The printer " + pm::ShownName(queue, CP_437) + " does not exist.");
        return info ? info->name : std::string();
    }

    std::string DefaultQueue() override {
        if (std::optional<std::string> local = LocalDefaultDestination()) return *local;
        IppSession* session = Session();
        if (!session) return {};
        const CupsLibrary& cups = session->Cups();
        // The default queue's answer is all the print will need to know of it.
        ipp_t* request = cups.ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
        AskForQueueAttributes(cups, request);
        ipp_t* response = session->Ask(request, "/");
        QueueInfo info;
        std::string name =
            Answered(cups, response) && ReadQueue(cups, response, "", info) ? info.name : std::string();
        cups.ippDelete(response);
        if (!name.empty()) queues_[name] = info;
        return name;
    }

    std::string QueueDescription(const std::string& queue) override {
        const QueueInfo* info = Queue(queue);
        return info ? CupsDescription(info->deviceUri, info->makeAndModel, info->name) : std::string();
    }

    Device* StartDocument(const std::string& queue, const std::string& title) override {
        const QueueInfo* info = Queue(queue);
        if (!info) {
            NoteError(PMERR_SPL_QUEUE_NOT_FOUND,
                      "The printer " + pm::ShownName(queue, CP_437) + " does not exist.");
            return nullptr;
        }
        if (!info->accepting) {
            NoteError(PMERR_SPL_QUEUE_NOT_ACCEPTING,
                      "The printer " + pm::ShownName(queue, CP_437) + " does not accept jobs.");
            return nullptr;
        }
        if (info->width <= 0 || info->length <= 0) {
            NoteError(PMERR_SPL_NO_MEDIA,
                      "The printer " + pm::ShownName(queue, CP_437) + " reports no paper size.");
            return nullptr;
        }
        std::unique_ptr<PrintJob> job = PrintJob::Start(*info, title);
        if (!job) return nullptr;
        Device* page = job->Page();
        jobs_[page] = std::move(job);
        return page;
    }

    bool EndDocument(Device* page) override {
        auto it = jobs_.find(page);
        if (it == jobs_.end()) return false;
        std::unique_ptr<PrintJob> job = std::move(it->second);
        jobs_.erase(it);
        if (!job->WriteSheet()) return false;
        IppSession* session = Session();
        return session && job->Submit(*session);
    }

    void AbortDocument(Device* page) override { jobs_.erase(page); }

    void EndPrint() override {
        session_.reset();
        queues_.clear();
    }

  private:
    // The print's exchange with the server, begun by its first need of CUPS; null (the cause noted)
    // when libcups cannot be had, or its settings could hold it before the print's deadline could.
    IppSession* Session() {
        if (session_) return session_.get();
        const CupsLibrary* cups = LoadCups();
        if (cups && ClientSettingsSafe()) session_ = std::make_unique<IppSession>(*cups);
        return session_.get();
    }

    // What the print knows of a queue, asked of the server once per print: null when it has no such
    // queue or did not answer (then the cause is noted).
    const QueueInfo* Queue(const std::string& queue) {
        IppSession* session = Session();
        if (!session) return nullptr;
        auto known = queues_.find(queue);
        if (known != queues_.end()) return known->second.found ? &known->second : nullptr;
        QueueInfo& info = queues_[queue];
        if (!PlausibleQueueName(queue)) return nullptr;
        const CupsLibrary& cups = session->Cups();
        ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        std::string uri = PrinterUri(cups, queue);
        cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        AskForQueueAttributes(cups, request);
        ipp_t* response = session->Ask(request, "/");
        if (!Answered(cups, response)) {
            // An answer that says no: there is no such queue. No answer: the cause is noted already.
            if (!response) queues_.erase(queue);
            cups.ippDelete(response);
            return nullptr;
        }
        bool found = ReadQueue(cups, response, uri, info);
        cups.ippDelete(response);
        return found ? &info : nullptr;
    }

    std::unique_ptr<IppSession> session_;
    std::map<std::string, QueueInfo> queues_;  // what the print has learnt of them
    std::map<Device*, std::unique_ptr<PrintJob>> jobs_;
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
