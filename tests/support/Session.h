#pragma once
// veltra-drive as a process of its own that a test talks to command by command, so that the test can
// choose its next input from what the program answered (a scenario that must not end the program
// before it has walked the whole dialogue, say).

#include <sys/types.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace scenario {

class Session {
  public:
    explicit Session(const std::map<std::string, std::string>& env = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Sends one command line. An input command answers nothing; use the queries to see its effect.
    void Send(const std::string& command);
    // Sends a query and returns its answer lines: `edit` 2, `screen` and `shown` 25, `state` every value.
    // When the program has ended, the answer is the one line "exit CODE".
    std::vector<std::string> Ask(const std::string& query);
    bool Ended() const { return ended_; }
    // Closes the script and waits for the driver; returns its exit code.
    int Finish();

  private:
    std::string ReadLine();
    pid_t pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
    bool ended_ = false;
    int exitCode_ = -1;
};

// The value of "NAME: VALUE" among answer lines, or empty.
std::string ValueOf(const std::vector<std::string>& lines, const std::string& name);

}  // namespace scenario
