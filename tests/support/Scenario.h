#pragma once
// Runs veltra-drive as its own process with a script and collects its answers:
// every scenario starts the program afresh.

#include <string>
#include <vector>

#include "tests/support/ConsoleFont.h"
#include "tests/support/Files.h"
#include "tests/support/Png.h"
#include "tests/support/Process.h"

namespace scenario {

using support::ConsoleDescent;
using support::Image;
using support::ReadPng;
using support::ShellClientHeight;
using support::TempPath;

struct Result {
    std::vector<std::string> lines;  // standard output, one answer line each
    int exitCode = -1;
    std::string err;  // standard error, and why the run was cut short if it was

    // The value of the last "NAME: VALUE" line with this name.
    std::string Value(const std::string& name) const;
    // Every line that starts with the prefix, in order.
    std::vector<std::string> Starting(const std::string& prefix) const;
    // The text of row n of the last `screen` / `shown` answer.
    std::string Row(int n) const;
    std::string ShownRow(int n) const;
};

// env: changes to the driver's environment (QT_QPA_PLATFORM is offscreen unless env names it).
Result Run(const std::string& script, const support::Env& env = {});

}  // namespace scenario
