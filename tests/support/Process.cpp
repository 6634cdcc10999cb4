/*
 * Starts child processes with fork and exec and talks to them through pipes. Run builds a piped
 * Child, queues the input and calls Finish. Pump moves the bytes, serving input and both outputs
 * in one poll loop so that a full pipe on one side does not block the others. Text waits in
 * pending_ on its way in and in outText_ and errText_ on its way out; ReadUntil takes lines from
 * the front of outText_ and Finish takes the remainder. The exit status is reaped once and kept in
 * code_.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

extern char** environ;

namespace support {
namespace {

using Clock = std::chrono::steady_clock;

// A child that ends before reading all its input must not kill the test.
const bool sigpipeIgnored = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
}();

// Starts from the test's own environment and lays env's changes over it; the map keeps one value
// per name.
std::vector<std::string> MergedEnv(const Env& env) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e; ++e) {
        // The first '=' ends the name, so a value may hold more of them: A=b=c gives the name A
        // and the value b=c.
        const char* eq = std::strchr(*e, '=');
        if (eq) all[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    for (const auto& [k, v] : env) {
        if (v)
            all[k] = *v;
        else
            all.erase(k);
    }
    std::vector<std::string> out;
    for (const auto& [k, v] : all) out.push_back(k + "=" + v);
    return out;
}

// The pointers lead into the strings, so the vector must outlive them unchanged until the exec.
// The null at the end marks where the list stops.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// A signal is reported the way a shell does it: SIGTERM, 15, becomes 143.
int ExitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// A cross build's programs run under its emulator: without binfmt_misc the kernel cannot start them itself.
// Only the build's own programs need it; system tools are the build machine's. A tool that starts a program
// of the build (env -C, setpriv) gets the emulator in front of it.
std::vector<std::string> Command(const std::vector<std::string>& argv) {
#if defined(VELTRA_TEST_EMULATOR) && defined(VELTRA_BUILD_DIR)
    const std::string buildDir = VELTRA_BUILD_DIR "/";
    const auto isBuildProgram = [&](const std::string& arg) {
        if (arg.rfind(buildDir, 0) != 0) return false;
        std::ifstream file(arg, std::ios::binary);
        char magic[4] = {};
        return file.read(magic, sizeof magic) && std::string(magic, sizeof magic) ==
                                                     "\x7f"
                                                     "ELF";
    };
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (!isBuildProgram(argv[i])) continue;
        std::vector<std::string> command(argv.begin(), argv.begin() + static_cast<std::ptrdiff_t>(i));
        const std::string emulator = VELTRA_TEST_EMULATOR;
        // Splits the emulator's command at '|': "a|b" gives a, then b. For the last part bar is
        // the text's size, so start moves one past it and the loop ends.
        for (std::size_t start = 0, bar; start <= emulator.size(); start = bar + 1) {
            bar = std::min(emulator.find('|', start), emulator.size());
            command.push_back(emulator.substr(start, bar - start));
        }
        command.insert(command.end(), argv.begin() + static_cast<std::ptrdiff_t>(i), argv.end());
        return command;
    }
#endif
    return argv;
}

// Forks; the child wires its standard input, output and error and execs. Only calls that are safe
// after a fork run in the child: everything it needs is built before.
pid_t Spawn(const std::vector<std::string>& argv, const Env& env, int in, int out, int err, int keepFd) {
    std::vector<std::string> args = Command(argv);
    std::vector<std::string> envs = MergedEnv(env);
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(envs);
    const std::string failed = "cannot start " + (argv.empty() ? std::string() : argv[0]) + "\n";
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The child dies with the test, whatever kills the test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before the prctl call would send no signal; a changed parent id gives
    // that case away.
    if (getppid() != parent) _exit(127);
    // A process group of its own lets Kill and Stop reach what the child starts in turn.
    setpgid(0, 0);
    const int wires[3] = {in, out, err};
    for (int target = 0; target < 3; ++target) {
        // dup2 onto itself would leave the close-on-exec flag set.
        if (wires[target] == target)
            fcntl(target, F_SETFD, 0);
        else
            dup2(wires[target], target);
    }
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    // execvpe returns only when it fails. The message then goes to the child's standard error, and
    // _exit leaves without running the exit handlers copied from the test.
    if (argp[0]) execvpe(argp[0], argp.data(), envp.data());
    if (write(2, failed.data(), failed.size()) < 0) _exit(127);
    _exit(127);
}

}  // namespace

Result Run(const std::vector<std::string>& argv, const Env& env, milliseconds deadline,
           const std::string& input) {
    Child child(argv, env);
    child.Send(input);
    return child.Finish(deadline);
}

Child::Child(const std::vector<std::string>& argv, const Env& env, const std::string& logFile, int keepFd) {
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = Spawn(argv, env, in, log, log, keepFd);
    close(in);
    close(log);
}

Child::Child(const std::vector<std::string>& argv, const Env& env) {
    int in[2], out[2], err[2];
    // Close-on-exec keeps the test's pipe ends out of the programs it starts; a stray write end
    // there would hold back the end of file. When a pipe fails, pid_ stays -1, which Finish
    // reports.
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        return;
    }
    pid_ = Spawn(argv, env, in[0], out[1], err[1], -1);
    // The test must drop its copies of the child's ends: while it held a write end itself, reading
    // would not come to an end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
    // A write now takes what fits and returns, so Pump can go on reading while the child is slow
    // to drain its input.
    fcntl(in_, F_SETFL, O_NONBLOCK);
}

Child::~Child() {
    Stop();
    CloseFd(in_);
    CloseFd(out_);
    CloseFd(err_);
}

// Reaps without blocking and stores the code. Later calls stop at code_, because a reaped pid may
// be reused by the system.
bool Child::Running() {
    if (code_ || pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) code_ = ExitCode(status);
    return !code_;
}

std::optional<int> Child::WaitExit(milliseconds deadline) {
    // WaitFor checks before it looks at the clock, so a deadline of 0 still notices a child that
    // has already ended.
    WaitFor([&] { return !Running(); }, deadline);
    return code_;
}

// Call this only after Running() has shown the child is not yet reaped: otherwise the pid may
// belong to another process. The negative pid addresses the group; the second call covers a child
// that has not reached setpgid.
void Child::Kill() {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
}

void Child::Stop() {
    if (!Running()) return;
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    if (!WaitExit(milliseconds(3000))) {
        Kill();
        WaitExit(milliseconds(3000));
    }
}

void Child::Send(const std::string& text) {
    pending_ += text;
    // With the deadline already reached, Pump moves what is ready without waiting; unwritten text
    // stays queued for a later Pump.
    Pump([&] { return pending_.empty(); }, Clock::now());
}

bool Child::Pump(const std::function<bool()>& done, Clock::time_point end) {
    for (;;) {
        if (in_ >= 0 && pending_.empty() && closeInput_) CloseFd(in_);
        if (done() || (out_ < 0 && err_ < 0)) return true;
        const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
        // poll skips negative descriptors, so closed ends keep their place in the array. With
        // nothing to send, in_ is left out too, since a writable pipe would wake the loop over and
        // over.
        pollfd fds[3] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {pending_.empty() ? -1 : in_, POLLOUT, 0}};
        // A deadline already reached still takes what is ready now.
        const int ready = poll(fds, 3, static_cast<int>(std::max<long long>(left, 0)));
        if (ready < 0 && errno != EINTR) return false;
        if (ready == 0 && left <= 0) return false;
        char buf[65536];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0)
                (i == 0 ? outText_ : errText_).append(buf, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                CloseFd(i == 0 ? out_ : err_);
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(in_, pending_.data(), pending_.size());
            if (n > 0) {
                pending_.erase(0, static_cast<std::size_t>(n));
            } else if (errno != EAGAIN && errno != EINTR) {
                // The child closed its input: what it did not take is lost, as it would be for a user.
                pending_.clear();
                CloseFd(in_);
            }
        }
    }
}

std::string Child::ReadUntil(const std::function<bool(const std::string& line)>& last,
                             milliseconds deadline) {
    std::size_t scanned = 0, through = std::string::npos;
    Pump(
        [&] {
            // Resumes at scanned, so a whole line is tested once and a partial one waits for its
            // newline. If "two" matches in "one\ntwo\nthree\n", then "three\n" stays for the next
            // read.
            for (std::size_t nl; (nl = outText_.find('\n', scanned)) != std::string::npos; scanned = nl + 1) {
                if (last(outText_.substr(scanned, nl - scanned))) {
                    through = nl + 1;
                    return true;
                }
            }
            return false;
        },
        Clock::now() + deadline);
    const std::size_t taken = through == std::string::npos ? outText_.size() : through;
    std::string read = outText_.substr(0, taken);
    outText_.erase(0, taken);
    return read;
}

Result Child::Finish(milliseconds deadline) {
    Result r;
    const auto end = Clock::now() + deadline;
    closeInput_ = true;
    // This condition does not hold, so Pump runs until both outputs are closed or time is up. The
    // wait for the exit then gets what is left of the same deadline.
    bool inTime = Pump([] { return false; }, end);
    if (inTime) {
        const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now());
        inTime = WaitExit(std::max(left, milliseconds(0))).has_value();
    }
    // A child that has ended while another process holds its output open keeps its own exit code
    // and is not marked as timed out.
    if (!inTime && Running()) {
        Kill();
        WaitExit(milliseconds(3000));
        r.timedOut = true;
    }
    CloseFd(in_);
    CloseFd(out_);
    CloseFd(err_);
    r.code = r.timedOut || !code_ ? -1 : *code_;
    r.out = std::move(outText_);
    r.err = std::move(errText_);
    if (pid_ <= 0) r.err += "cannot start the process\n";
    if (r.timedOut) r.err += "killed at the deadline of " + std::to_string(deadline.count()) + " ms\n";
    outText_.clear();
    errText_.clear();
    return r;
}

}  // namespace support
