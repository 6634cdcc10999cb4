#include "cups/IppSession.h"

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/base/Errors.h"
#include "cups/AddressLookup.h"
#include "pm/dev.h"

namespace platform::cups {
namespace {

using Clock = std::chrono::steady_clock;

// A spooler that does not answer must never hold the program: one print, from its first call on
// the spooler to EndPrint, has this long in all for its exchanges with the server; the rest of the
// five seconds a user may wait is left for drawing the page and closing.
constexpr auto PrintBudget = std::chrono::milliseconds(4500);
// How often a wait on the server looks at the clock.
constexpr double PollSeconds = 0.1;

// The print processes no messages while it runs, so it cannot stop to ask for a password; libcups's
// own way asks on the terminal and would hold the window for ever. No password: the request fails at once.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

}  // namespace

PipeGuard::PipeGuard() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &savedMask_);
}

PipeGuard::~PipeGuard() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    timespec zero{0, 0};
    while (sigtimedwait(&pipe, nullptr, &zero) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
}

// At the deadline a thread of the print's own shuts the print's connection down, so that no exchange
// outlives it, not even one with a server that answers a byte at a time (libcups's own timeout sees only
// silence): the call waiting on the socket then fails on the program's thread. Until the print is over
// it looks again every so often, in case libcups connected anew meanwhile. It shuts down only the socket
// it was shown, never a descriptor that has since been closed and given to another file.
class IppSession::Cutoff {
  public:
    explicit Cutoff(Clock::time_point at) : at_(at) {
        // The program's signals are for its own thread: the watchdog inherits a mask with all of them
        // blocked, so that not one is ever delivered to it, not even in its first instants.
        sigset_t all, saved;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &saved);
        try {
            thread_ = std::thread(&Cutoff::Run, this);
        } catch (const std::system_error&) {
            // No thread to be had: libcups's own timeout still ends a silent exchange at the deadline.
        }
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    }
    ~Cutoff() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }
    Cutoff(const Cutoff&) = delete;
    Cutoff& operator=(const Cutoff&) = delete;

    // The socket to shut down at the deadline (none: -1).
    void Watch(int fd) {
        struct stat st {};
        const bool socket = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
        std::lock_guard<std::mutex> lock(mutex_);
        watched_ = socket ? Socket{fd, st.st_dev, st.st_ino} : Socket{};
    }

  private:
    struct Socket {
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
    };
    // How often, after the deadline, the connection is shut down again.
    static constexpr auto Again = std::chrono::milliseconds(50);

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_until(lock, at_, [this] { return over_; })) return;
        do {
            Cut(watched_);
        } while (!wake_.wait_for(lock, Again, [this] { return over_; }));
    }

    static void Cut(const Socket& s) {
        struct stat st {};
        if (s.fd >= 0 && ::fstat(s.fd, &st) == 0 && st.st_dev == s.device && st.st_ino == s.inode)
            ::shutdown(s.fd, SHUT_RDWR);
    }

    const Clock::time_point at_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool over_ = false;
    Socket watched_;
    std::thread thread_;
};

IppSession::IppSession(const CupsLibrary& cups) : cups_(cups), deadline_(Clock::now() + PrintBudget) {
    cups_.cupsSetPasswordCB2(&NoPassword, nullptr);
}

IppSession::~IppSession() {
    cutoff_.reset();
    if (http_) cups_.httpClose(http_);
}

http_t* IppSession::Http() {
    if (failed_) return nullptr;
    if (http_) return http_;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (left <= 0) return Fail(Cause::NoAnswer), nullptr;
    // The name looked up within the deadline, the connection is made to the addresses found.
    const char* server = cups_.cupsServer();
    AddressLookup found = LookUpAddresses(cups_, server, cups_.ippPort(), deadline_);
    if (!found.addresses) return Fail(found.late || Late() ? Cause::NoAnswer : Cause::NotRunning), nullptr;
    left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (left > 0)
        http_ = cups_.httpConnect2(server, cups_.ippPort(), found.addresses, AF_UNSPEC,
                                   cups_.cupsEncryption(), 1, static_cast<int>(left), nullptr);
    cups_.httpAddrFreeList(found.addresses);
    if (!http_) return Fail(Late() ? Cause::NoAnswer : Cause::NotRunning), nullptr;
    cups_.httpSetTimeout(http_, PollSeconds, &IppSession::KeepWaiting, this);
    cutoff_ = std::make_unique<Cutoff>(deadline_);
    Watch();
    return http_;
}

void IppSession::Watch() const {
    if (cutoff_) cutoff_->Watch(http_ ? cups_.httpGetFd(http_) : -1);
}

ipp_t* IppSession::Ask(ipp_t* request, const char* resource) {
    http_t* http = Http();
    if (!http) {
        cups_.ippDelete(request);
        return nullptr;
    }
    PipeGuard guard;
    Watch();
    ipp_t* response = cups_.cupsDoRequest(http, request, resource);
    if (!response || timedOut_) {
        cups_.ippDelete(response);
        Unanswered();
        return nullptr;
    }
    return response;
}

void IppSession::Lost() {
    if (timedOut_ || Late())
        Fail(Cause::NoAnswer);
    else if (AsksForPassword())
        Fail(Cause::Password);
    else if (cups_.cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        Fail(Cause::NotRunning);
    else
        Fail(Cause::Lost);
}

void IppSession::Unanswered() {
    if (timedOut_ || Late() || AsksForPassword() || !AnswerUnreadable())
        Lost();
    else
        Fail(Cause::Unreadable);
}

// libcups's mark of an answer that came, but not as HTTP or not as IPP.
bool IppSession::AnswerUnreadable() const {
    return http_ && cups_.httpGetStatus(http_) == HTTP_STATUS_ERROR && cups_.httpError(http_) == EINVAL;
}

bool IppSession::AsksForPassword() const {
    const ipp_status_t error = cups_.cupsLastError();
    const http_status_t status = http_ ? cups_.httpGetStatus(http_) : HTTP_STATUS_NONE;
    return error == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED ||
           error == IPP_STATUS_ERROR_NOT_AUTHENTICATED || status == HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED ||
           status == HTTP_STATUS_UNAUTHORIZED;
}

bool IppSession::Late() const { return Clock::now() >= deadline_; }

void IppSession::Fail(Cause cause) {
    failed_ = true;
    switch (cause) {
        case Cause::NotRunning:
            NoteError(PMERR_SPL_SPOOLER_NOT_RUNNING, "The print service is not running.");
            break;
        case Cause::NoAnswer:
            NoteError(PMERR_SPL_SPOOLER_NO_ANSWER, "The print service does not answer.");
            break;
        case Cause::Password:
            NoteError(PMERR_SPL_NOT_AUTHORIZED, "The print service asks for a user name and password.");
            break;
        case Cause::Lost:
            NoteError(PMERR_SPL_CONNECTION_LOST, "The connection to the print service was lost.");
            break;
        case Cause::Unreadable:
            NoteError(PMERR_SPL_JOB_REFUSED, "The print service gave an answer that could not be read.");
            break;
    }
}

int IppSession::KeepWaiting(http_t*, void* self) {
    auto* session = static_cast<IppSession*>(self);
    session->Watch();
    if (!session->Late()) return 1;
    session->timedOut_ = true;
    return 0;  // give up the request
}

bool Answered(const CupsLibrary& cups, ipp_t* response) {
    return response && cups.ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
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

std::string PrinterUri(const CupsLibrary& cups, const std::string& queue) {
    char uri[HTTP_MAX_URI];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", cups.ippPort(),
                          "/printers/%s", queue.c_str());
    return uri;
}

}  // namespace platform::cups
