#pragma once
// One print's exchange with the CUPS server: one connection of our own and one deadline for all of it, so
// that a server that does not answer never holds the program; and the readings of its answers.

#include <signal.h>

#include <chrono>
#include <memory>
#include <string>

#include "cups/CupsLibrary.h"
#include "pm/types.h"

namespace platform::cups {

// SIGPIPE from a server that went away is held back while we talk to it and dropped afterwards.
class PipeGuard {
  public:
    PipeGuard();
    ~PipeGuard();
    PipeGuard(const PipeGuard&) = delete;
    PipeGuard& operator=(const PipeGuard&) = delete;

  private:
    sigset_t savedMask_{};
};

// Once the server is found gone or late, every later call of the same session fails at once.
class IppSession {
  public:
    explicit IppSession(const CupsLibrary& cups);
    ~IppSession();
    IppSession(const IppSession&) = delete;
    IppSession& operator=(const IppSession&) = delete;

    const CupsLibrary& Cups() const { return cups_; }

    // The connection, opened at its first use; null (the cause noted) when the server cannot be had.
    http_t* Http();
    // The socket the cutoff shuts down: libcups opens another when the server closed the last.
    void Watch() const;
    // Sends the request (taking it) and returns the answer, whatever its status; null when none
    // came in time, the cause noted.
    ipp_t* Ask(ipp_t* request, const char* resource);
    // The request got no answer in time, the server asks for a password (none is given: the print
    // cannot stop to ask), or the connection broke: notes which.
    void Lost();
    // The request brought no answer to use, before anything of a document went out: notes why, as Lost
    // does, or that the answer that came could not be read. (Once a document has gone out whole, an
    // answer that cannot be read leaves the job in doubt, like no answer.)
    void Unanswered();

    bool Late() const;
    bool TimedOut() const { return timedOut_; }

  private:
    class Cutoff;
    enum class Cause { NotRunning, NoAnswer, Password, Lost, Unreadable };
    void Fail(Cause cause);
    bool AsksForPassword() const;
    bool AnswerUnreadable() const;
    static int KeepWaiting(http_t*, void* self);

    const CupsLibrary& cups_;
    std::chrono::steady_clock::time_point deadline_;
    http_t* http_ = nullptr;
    std::unique_ptr<Cutoff> cutoff_;
    bool failed_ = false, timedOut_ = false;
};

// An answer that says yes.
bool Answered(const CupsLibrary& cups, ipp_t* response);
// An attribute's first text, or "".
std::string Text(const CupsLibrary& cups, ipp_t* response, const char* attr);
// An integer attribute of a collection (null: none), or 0.
int Integer(const CupsLibrary& cups, ipp_t* collection, const char* attr);
// The URI of a queue of the server.
std::string PrinterUri(const CupsLibrary& cups, const std::string& queue);

}  // namespace platform::cups
