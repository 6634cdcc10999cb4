#pragma once
// Child processes for the tests, one way for all of them: every wait has a deadline, a child still
// running at its deadline is killed and the result says so, and a child never outlives the test (it
// dies with the test process, even by SIGKILL, and is stopped by its owner's destructor otherwise).

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace support {

// Changes to the test's own environment: a value sets the variable, nullopt removes it.
using Env = std::map<std::string, std::optional<std::string>>;
using std::chrono::milliseconds;

struct Result {
    int code = -1;          // exit code, or 128 + signal; -1 when it was killed at the deadline
    bool timedOut = false;  // killed at the deadline; err then ends with a line that says so
    std::string out;
    std::string err;
    bool Ok() const { return !timedOut && code == 0; }
};

// Runs argv (looked up in PATH) to its end with input as its standard input, or kills it at the
// deadline, and collects its standard output and error.
Result Run(const std::vector<std::string>& argv, const Env& env = {},
           milliseconds deadline = milliseconds(10000), const std::string& input = {});

// A child that runs beside the test: in the background with its output in a log file, or in a
// conversation through pipes to its standard input and output.
class Child {
  public:
    // Standard input from /dev/null, standard output and error into logFile. keepFd, when not -1, stays
    // open in the child under the same number (Xvfb's -displayfd).
    Child(const std::vector<std::string>& argv, const Env& env, const std::string& logFile, int keepFd = -1);
    // Standard input and output are pipes to the test (Send, ReadUntil); standard error is collected.
    Child(const std::vector<std::string>& argv, const Env& env);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    bool Running();
    // The exit code once the child has ended within the deadline (128 + signal for a signal).
    std::optional<int> WaitExit(milliseconds deadline);
    void Stop();  // SIGTERM, then SIGKILL if it lingers

    // Conversation: queues text for the child's standard input and writes what it takes now.
    void Send(const std::string& text);
    // Reads standard output up to and including the first whole line for which last holds, and returns
    // it; everything read so far when the output ends or the deadline passes first (the child runs on).
    std::string ReadUntil(const std::function<bool(const std::string& line)>& last, milliseconds deadline);
    // Closes standard input once all sent text is written, collects the rest of the output and waits for
    // the end, killing the child at the deadline.
    Result Finish(milliseconds deadline);

  private:
    // Moves data between the pipes until done() holds, both outputs are closed or the deadline passes;
    // false at the deadline.
    bool Pump(const std::function<bool()>& done, std::chrono::steady_clock::time_point end);
    void Kill();

    pid_t pid_ = -1;
    std::optional<int> code_;
    int in_ = -1, out_ = -1, err_ = -1;
    bool closeInput_ = false;
    std::string pending_;  // sent, not yet written
    std::string outText_, errText_;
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

}  // namespace support
