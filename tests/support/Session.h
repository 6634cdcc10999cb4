#pragma once
// veltra-drive as a process of its own that a test talks to command by command, so that the test can
// choose its next input from what the program answered (a scenario that must not end the program
// before it has walked the whole dialogue, say).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Process.h"

namespace scenario {

class Session {
  public:
    explicit Session(const std::map<std::string, std::string>& env = {});

    // Sends one command line. An input command answers nothing; use the queries to see its effect.
    void Send(const std::string& command);
    // Sends a query and returns its answer lines: `edit` 2, `screen` and `shown` 25, `state` every value, any
    // other query (`tooltip`, `plot FILE`, `box` …) its one line.
    // When the program has ended, the answer is the one line "exit CODE".
    std::vector<std::string> Ask(const std::string& query);
    bool Ended() const { return ended_; }
    // Closes the script and waits for the driver; returns its exit code.
    int Finish();

  private:
    // The next answer line; "exit -1" when the driver's output ended without one.
    std::string ReadLine();

    support::Child child_;
    std::string pending_;  // read, not yet taken
    bool ended_ = false;
    int exitCode_ = -1;
};

// The value of "NAME: VALUE" among answer lines, or empty.
std::string ValueOf(const std::vector<std::string>& lines, const std::string& name);

}  // namespace scenario
