#include "tests/support/Session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

extern char** environ;

namespace scenario {

Session::Session(const std::map<std::string, std::string>& env) {
    // A command sent after the program ended must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        std::string key = kv.substr(0, kv.find('='));
        if (key != "QT_QPA_PLATFORM" && !env.count(key)) envStrings.push_back(kv);
    }
    if (!env.count("QT_QPA_PLATFORM")) envStrings.push_back("QT_QPA_PLATFORM=offscreen");
    for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char path[] = VELTRA_DRIVE;
    char* argv[] = {path, nullptr};
    int rc = posix_spawn(&pid_, path, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start veltra-drive");
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
}

Session::~Session() {
    if (pid_ > 0) Finish();
}

void Session::Send(const std::string& command) {
    if (ended_ || !to_) return;
    std::fputs((command + "\n").c_str(), to_);
    std::fflush(to_);
}

std::string Session::ReadLine() {
    std::string line;
    for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) line += static_cast<char>(c);
    if (line.empty() && std::feof(from_)) return "exit -1";
    return line;
}

std::vector<std::string> Session::Ask(const std::string& query) {
    std::vector<std::string> lines;
    if (ended_) return {"exit " + std::to_string(exitCode_)};
    Send(query);
    const std::size_t count = query == "edit" ? 2 : (query == "screen" || query == "shown") ? 25 : 0;
    for (;;) {
        std::string line = ReadLine();
        if (line.rfind("exit ", 0) == 0) {
            ended_ = true;
            exitCode_ = std::stoi(line.substr(5));
            return {line};
        }
        lines.push_back(line);
        // `state` ends with its last value.
        if (count ? lines.size() == count : line.rfind("RadianceTop: ", 0) == 0) return lines;
    }
}

int Session::Finish() {
    if (to_) {
        std::fclose(to_);
        to_ = nullptr;
    }
    if (from_) {
        while (!ended_) {
            std::string line = ReadLine();
            if (line.rfind("exit ", 0) == 0) {
                ended_ = true;
                exitCode_ = std::stoi(line.substr(5));
            }
        }
        std::fclose(from_);
        from_ = nullptr;
    }
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (exitCode_ < 0) exitCode_ = code;
        return code;
    }
    return exitCode_;
}

std::string ValueOf(const std::vector<std::string>& lines, const std::string& name) {
    std::string prefix = name + ": ";
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
    return {};
}

}  // namespace scenario
