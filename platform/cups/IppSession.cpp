#include "cups/IppSession.h"

#include <pthread.h>
#include <sys/socket.h>
#include <time.h>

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

// At the deadline a timer cuts the print's connection, so that no exchange outlives it, not even
// one with a server that answers a byte at a time (libcups's own timeout sees only silence). The
// handler only shuts the socket down; the call waiting on it then fails on the program's thread.
volatile sig_atomic_t cutFd = -1;
void CutConnection(int) {
    int fd = cutFd;
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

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

class IppSession::Cutoff {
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
    if (left <= 0) return Fail(PMERR_SPL_SPOOLER_NO_ANSWER), nullptr;
    // The name looked up within the deadline, the connection is made to the addresses found.
    const char* server = cups_.cupsServer();
    AddressLookup found = LookUpAddresses(cups_, server, cups_.ippPort(), deadline_);
    if (!found.addresses)
        return Fail(found.late || Late() ? PMERR_SPL_SPOOLER_NO_ANSWER : PMERR_SPL_SPOOLER_NOT_RUNNING),
               nullptr;
    left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
    if (left > 0)
        http_ = cups_.httpConnect2(server, cups_.ippPort(), found.addresses, AF_UNSPEC,
                                   cups_.cupsEncryption(), 1, static_cast<int>(left), nullptr);
    cups_.httpAddrFreeList(found.addresses);
    if (!http_) return Fail(Late() ? PMERR_SPL_SPOOLER_NO_ANSWER : PMERR_SPL_SPOOLER_NOT_RUNNING), nullptr;
    cups_.httpSetTimeout(http_, PollSeconds, &IppSession::KeepWaiting, this);
    cutoff_ = std::make_unique<Cutoff>(deadline_);
    Watch();
    return http_;
}

void IppSession::Watch() const { cutFd = http_ ? cups_.httpGetFd(http_) : -1; }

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
        Lost();
        return nullptr;
    }
    return response;
}

void IppSession::Lost() {
    if (timedOut_ || Late())
        Fail(PMERR_SPL_SPOOLER_NO_ANSWER);
    else if (AsksForPassword())
        Fail(PMERR_SPL_NOT_AUTHORIZED);
    else if (cups_.cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        Fail(PMERR_SPL_SPOOLER_NOT_RUNNING);
    else
        Fail(PMERR_SPL_CONNECTION_LOST);
}

bool IppSession::AsksForPassword() const {
    const ipp_status_t error = cups_.cupsLastError();
    const http_status_t status = http_ ? cups_.httpGetStatus(http_) : HTTP_STATUS_NONE;
    return error == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED ||
           error == IPP_STATUS_ERROR_NOT_AUTHENTICATED || status == HTTP_STATUS_CUPS_AUTHORIZATION_CANCELED ||
           status == HTTP_STATUS_UNAUTHORIZED;
}

bool IppSession::Late() const { return Clock::now() >= deadline_; }

void IppSession::Fail(ULONG code) {
    failed_ = true;
    switch (code) {
        case PMERR_SPL_SPOOLER_NOT_RUNNING:
            NoteError(code, "The print service is not running.");
            break;
        case PMERR_SPL_SPOOLER_NO_ANSWER:
            NoteError(code, "The print service does not answer.");
            break;
        case PMERR_SPL_NOT_AUTHORIZED:
            NoteError(code, "The print service asks for a user name and password.");
            break;
        default:
            NoteError(code, "The connection to the print service was lost.");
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
