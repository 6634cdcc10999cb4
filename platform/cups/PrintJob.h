#pragma once
// One document on its way to a queue: the page drawn into a recording, laid at its end onto a PDF sheet of
// the queue's default media in a temporary file, and sent to the queue as one Print-Job.

#include <memory>
#include <string>

#include "cairo/RecordedPage.h"
#include "core/base/Device.h"
#include "core/prf/FileReplacement.h"
#include "cups/CupsLibrary.h"

namespace platform::cups {

class IppSession;

// What the server told of a queue, as much as a print needs.
struct QueueInfo {
    bool found = false;
    std::string name, deviceUri, makeAndModel, printerUri, media;
    bool accepting = true;
    int width = 0, length = 0;                     // the default media, 1/100 mm
    int left = 0, right = 0, top = 0, bottom = 0;  // its margins
};

class PrintJob {
  public:
    // The document for the queue, its file made; null (the cause noted) when it cannot be.
    static std::unique_ptr<PrintJob> Start(const QueueInfo& queue, const std::string& title);
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // What the print draws on.
    Device* Page() const { return page_.get(); }
    // Lays the page onto the sheet in the file and closes it; false (the cause noted) when it could
    // not be written whole.
    bool WriteSheet();
    // Sends the file to the queue on the session's connection; true when the spooler took the job (the
    // cause noted otherwise). The file goes with the job.
    bool Submit(IppSession& session);

  private:
    struct Document;
    // How much of the document went out with its request.
    enum class Sent { Nothing, Part, Whole };

    PrintJob(const QueueInfo& queue, const std::string& title) : queue_(queue), title_(title) {}

    // The steps of Submit; each one that fails has noted its cause, but for Send, whose caller notes it.
    bool OpenDocument(Document& document) const;
    // The path on the server that the queue's URI names.
    std::string Resource(const CupsLibrary& cups) const;
    // The Print-Job request, its attributes without the document.
    ipp_t* Request(const CupsLibrary& cups) const;
    // The request and the whole document after it, as far as they went out in time; nothing of the
    // document when the spooler answered the request at once.
    Sent Send(IppSession& session, http_t* http, const Document& document, const std::string& resource) const;
    // Reads the spooler's answer, to the whole document or given before it; true when it took the job.
    bool TakeAnswer(IppSession& session, http_t* http, const std::string& resource, Sent sent) const;
    // No answer to a whole document could be had: notes why.
    void NoAnswer(IppSession& session, http_t* http) const;
    // What the spooler answered: true when it made a job of the document.
    bool Judge(const CupsLibrary& cups, ipp_t* response) const;

    PrivateFile file_;  // the document, the process's own until the spooler has it
    std::unique_ptr<cairo::RecordedPage> page_;
    QueueInfo queue_;
    std::string title_;
};

}  // namespace platform::cups
