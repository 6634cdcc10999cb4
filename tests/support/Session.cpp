/*
 * Holds a conversation with one running driver: Ask sends a query and reads the lines that answer
 * it, and Finish closes the input and collects the exit code. Once an exit line is seen, ended_
 * stops further sending and Ask repeats the stored code.
 */
#include "tests/support/Session.h"

#include <chrono>

namespace scenario {
namespace {

// Long enough for any one answer on a loaded machine; a driver that takes longer has hung.
constexpr support::milliseconds AnswerDeadline{60000};

support::Env DriverEnv(const std::map<std::string, std::string>& env) {
    support::Env e;
    e["QT_QPA_PLATFORM"] = "offscreen";
    // Assignment lets the caller's value replace the offscreen default.
    for (const auto& [k, v] : env) e[k] = v;
    return e;
}

}  // namespace

Session::Session(const std::map<std::string, std::string>& env) : child_({VELTRA_DRIVE}, DriverEnv(env)) {}

void Session::Send(const std::string& command) {
    if (!ended_) child_.Send(command + "\n");
}

std::string Session::ReadLine() {
    if (pending_.find('\n') == std::string::npos)
        pending_ += child_.ReadUntil([](const std::string&) { return true; }, AnswerDeadline);
    const std::size_t eol = pending_.find('\n');
    // No whole line came before the output ended or the deadline passed. A partial line is
    // dropped, and the made-up exit line ends the session in Ask.
    if (eol == std::string::npos) {
        pending_.clear();
        return "exit -1";
    }
    std::string line = pending_.substr(0, eol);
    pending_.erase(0, eol + 1);
    return line;
}

std::vector<std::string> Session::Ask(const std::string& query) {
    std::vector<std::string> lines;
    if (ended_) return {"exit " + std::to_string(exitCode_)};
    Send(query);
    const bool state = query == "state";
    // For queries other than state, the count of lines tells where the answer ends.
    const std::size_t count = query == "edit" ? 2 : (query == "screen" || query == "shown") ? 25 : 1;
    for (;;) {
        std::string line = ReadLine();
        if (line.rfind("exit ", 0) == 0) {
            ended_ = true;
            exitCode_ = std::stoi(line.substr(5));
            return {line};
        }
        lines.push_back(line);
        // `state` ends with its last value.
        if (state ? line.rfind("RadianceTop: ", 0) == 0 : lines.size() == count) return lines;
    }
}

int Session::Finish() {
    const support::Result r = child_.Finish(AnswerDeadline);
    ended_ = true;
    // A code read from an exit line is kept; the made-up -1 gives way to the process's own.
    if (exitCode_ < 0) exitCode_ = r.code;
    return r.code;
}

// The first match wins here, while Result::Value takes the last.
std::string ValueOf(const std::vector<std::string>& lines, const std::string& name) {
    std::string prefix = name + ": ";
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
    return {};
}

}  // namespace scenario
