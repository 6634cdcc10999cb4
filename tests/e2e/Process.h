#pragma once
// Child processes for the real-window tests: every wait has a deadline, and a
// child never outlives the test (it is killed with the test process, even by
// SIGKILL, and stopped by its owner's destructor otherwise).

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

using Env = std::map<std::string, std::string>;  // overrides of the test's own environment
using std::chrono::milliseconds;

struct Result {
    int code = -1;  // exit code, or 128 + signal; -1 when it had to be killed at the deadline
    std::string out;
    std::string err;
    bool Ok() const { return code == 0; }
};

// Runs argv to its end (or kills it at the deadline) and collects its output.
Result Run(const std::vector<std::string>& argv, const Env& env = {},
           milliseconds deadline = milliseconds(10000), const std::string& input = {});

// A long-lived child: output goes to a log file; stopped when destroyed.
class Child {
  public:
    // extraFd, when not -1, stays open in the child under the same number (Xvfb's -displayfd).
    Child(const std::vector<std::string>& argv, const Env& env, const std::string& logFile, int extraFd = -1);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // The exit code once the child has ended within the deadline (128 + signal for a signal).
    std::optional<int> WaitExit(milliseconds deadline);
    void Stop();  // SIGTERM, then SIGKILL if it lingers

  private:
    pid_t pid_ = -1;
    std::optional<int> code_;
};

// Polls check() every few milliseconds until it holds or the deadline passes.
template <class Check>
bool WaitFor(Check check, milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(milliseconds(50));
    }
}

}  // namespace e2e
