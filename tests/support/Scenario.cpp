/*
 * Runs the driver once over a whole script and splits its standard output into lines, which the
 * Result methods search by prefix. A lookup that finds nothing gives an empty string or list.
 */
#include "tests/support/Scenario.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace scenario {

std::string Result::Value(const std::string& name) const {
    std::string prefix = name + ": ";
    std::string value;
    // The loop runs on after a match, so the last answer wins.
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) value = l.substr(prefix.size());
    return value;
}

std::vector<std::string> Result::Starting(const std::string& prefix) const {
    std::vector<std::string> v;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) v.push_back(l);
    return v;
}

namespace {
std::string LastRow(const std::vector<std::string>& lines, const std::string& word, int n) {
    char prefix[32];
    // The number is padded to two digits: row 3 is looked up as "row 03: ".
    std::snprintf(prefix, sizeof prefix, "%s %02d: ", word.c_str(), n);
    std::string value;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) value = l.substr(std::strlen(prefix));
    return value;
}
}  // namespace

std::string Result::Row(int n) const { return LastRow(lines, "row", n); }
std::string Result::ShownRow(int n) const { return LastRow(lines, "shown", n); }

Result Run(const std::string& script, const support::Env& env) {
    support::Env all = env;
    // emplace leaves an existing key alone, so the caller's entry stays, even a nullopt that
    // removes the variable.
    all.emplace("QT_QPA_PLATFORM", "offscreen");
    // A guard against a hang, far above what a scenario takes even under the sanitizers.
    const support::Result run = support::Run({VELTRA_DRIVE}, all, support::milliseconds(120000), script);
    Result r;
    r.exitCode = run.code;
    r.err = run.err;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) r.lines.push_back(line);
    return r;
}

}  // namespace scenario
