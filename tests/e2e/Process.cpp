/*
 * Starts children through one fork-and-exec helper and turns their wait status into a single
 * number. Run feeds input and drains both output pipes in one poll loop, so neither side can stall
 * on a full pipe, then reaps the child. Child instead leaves its output to a log file and learns
 * of the end by polling; its exit code is stored once and every later query relies on it.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// A child that ends before reading its whole script must not kill the test.
const bool sigpipeIgnored = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
}();

// The map lets an override replace an inherited entry instead of duplicating it: HOME=/a with the
// override HOME=/b yields only HOME=/b. Entries split at the first '=', so values may contain
// more.
std::vector<std::string> MergedEnv(const Env& env) {
    Env all;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) all[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    for (const auto& [k, v] : env) all[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : all) out.push_back(k + "=" + v);
    return out;
}

// The pointers reach into the strings, which must stay alive and unchanged until exec; the null
// ends the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Exit 3 gives 3; death by SIGKILL (9) gives 128 + 9 = 137.
int ExitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Forks; in the child, wires stdin/stdout/stderr and execs. Never returns in the child.
pid_t Spawn(const std::vector<std::string>& argv, const Env& env, int in, int out, int err, int keepFd) {
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = MergedEnv(env);
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(envs);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child dies with the test, whatever kills the test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; a changed parent
    // pid reveals that.
    if (getppid() != parent) _exit(127);
    // A group of its own lets kill(-pid) reach the child's descendants too.
    setpgid(0, 0);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Clears close-on-exec for this descriptor; the dup2 copies above already lack it.
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    execvpe(argp[0], argp.data(), envp.data());
    std::fprintf(stderr, "cannot start %s: %s\n", argp[0], std::strerror(errno));
    _exit(127);
}

}  // namespace

Result Run(const std::vector<std::string>& argv, const Env& env, milliseconds deadline,
           const std::string& input) {
    Result r;
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) || pipe2(outPipe, O_CLOEXEC) || pipe2(errPipe, O_CLOEXEC)) {
        r.err = "pipe failed";
        return r;
    }
    const pid_t pid = Spawn(argv, env, inPipe[0], outPipe[1], errPipe[1], -1);
    // While the parent held these write ends, the reads below would never see end of file.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    // A child that is slow to read must not block the loop past its deadline.
    fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    if (input.empty()) close(inPipe[1]), inPipe[1] = -1;

    const auto end = Clock::now() + deadline;
    bool outOpen = true, errOpen = true, killed = false;
    while (outOpen || errOpen) {
        const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {inPipe[1], POLLOUT, 0}};
        // poll skips negative descriptors; a finished stream would otherwise wake it at once every
        // time.
        fds[0].fd = outOpen ? outPipe[0] : -1;
        fds[1].fd = errOpen ? errPipe[0] : -1;
        poll(fds, 3, static_cast<int>(left));
        char buf[65536];
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                (i == 0 ? outOpen : errOpen) = false;
            }
        }
        if (inPipe[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(inPipe[1], input.data() + written, input.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // Closing gives the child end of file; a failed write, such as to a child that has
            // ended, abandons the remaining input.
            if (n < 0 || written == input.size()) close(inPipe[1]), inPipe[1] = -1;
        }
    }
    if (inPipe[1] >= 0) close(inPipe[1]);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = killed ? -1 : ExitCode(status);
    return r;
}

Child::Child(const std::vector<std::string>& argv, const Env& env, const std::string& logFile, int extraFd) {
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = Spawn(argv, env, in, log, log, extraFd);
    close(in);
    close(log);
}

Child::~Child() { Stop(); }

bool Child::Running() {
    // A reaped pid can't be waited for again, so the stored code answers from then on.
    if (code_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) code_ = ExitCode(status);
    return !code_;
}

std::optional<int> Child::WaitExit(milliseconds deadline) {
    // Running fills code_ as it polls, so it is still empty if the deadline passes.
    WaitFor([&] { return !Running(); }, deadline);
    return code_;
}

void Child::Stop() {
    // Running also reaps, so no signal goes to a pid already released.
    if (pid_ <= 0 || !Running()) return;
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    if (!WaitExit(milliseconds(3000))) {
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        WaitExit(milliseconds(3000));
    }
}

}  // namespace e2e
