/*
 * Keeps a fixed table of file names that a signal handler unlinks before the signal ends the
 * process. A place goes from Free through Filling to Held and back to Free, and the handler acts
 * on Held ones only, so it never reads a half-written name. The first hold installs the handlers.
 * StopsDeferred blocks the same signals for its thread around the steps that must not be split.
 */
#include "core/prf/StopSignals.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr int StopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A few files at once at most: a save or an export, the font matches' cache, a print's document.
constexpr int Holds = 8;
enum : int { Free, Filling, Held };

struct Hold {
    std::atomic<int> state{Free};
    int folder = AT_FDCWD;
    char name[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the holds without a lock");

Hold holds[Holds];
std::atomic<bool> installed{false};

extern "C" void OnStop(int signal) {
    const int saved = errno;
    for (Hold& hold : holds)
        if (hold.state.load(std::memory_order_acquire) == Held) ::unlinkat(hold.folder, hold.name, 0);
    // The signal's own ending: the default action, taken as soon as the handler returns (the signal is
    // blocked until then).
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
    errno = saved;
}

void Install() {
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = OnStop;
    ::sigemptyset(&action.sa_mask);
    // All three signals are blocked while the handler runs, so a second stop cannot interrupt the
    // removals.
    for (int signal : StopSignals) ::sigaddset(&action.sa_mask, signal);
    for (int signal : StopSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

sigset_t StopSet() {
    sigset_t set;
    ::sigemptyset(&set);
    for (int signal : StopSignals) ::sigaddset(&set, signal);
    return set;
}

}  // namespace

int HoldForStop(int folder, const std::string& name) {
    if (name.empty() || name.size() >= PATH_MAX) return -1;
    Install();
    for (int i = 0; i < Holds; ++i) {
        // Set anew at each turn, because a failed exchange overwrites it with the state it found.
        int free = Free;
        if (!holds[i].state.compare_exchange_strong(free, Filling)) continue;
        holds[i].folder = folder;
        std::memcpy(holds[i].name, name.c_str(), name.size() + 1);
        // Pairs with the handler's acquire load: whoever sees Held also sees the folder and the
        // whole name.
        holds[i].state.store(Held, std::memory_order_release);
        return i;
    }
    return -1;
}

void ReleaseForStop(int hold) {
    if (hold >= 0 && hold < Holds) holds[hold].state.store(Free, std::memory_order_release);
}

StopsDeferred::StopsDeferred() {
    const sigset_t set = StopSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

// Puts back the saved mask rather than unblocking, so that an inner object leaves the signals
// blocked for an outer one.
StopsDeferred::~StopsDeferred() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace platform
