// Printing against a real CUPS server (the private cupsd of cupsd.sh): the profile it
// serves, and the jobs that the whole program sends from its menu, read back from CUPS's
// job list and the PDFs its file: devices write.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/Runtime.h"
#include "pm/pm.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace {

// The profile and device calls made here in the test process go to CUPS as the program's do.
const bool spoolerInstalled = (platform::qt::InstallBackend(), true);

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
// The private servers are a pool (cupsd.sh start-pool): this process takes one of them for its whole run,
// held by a lock that goes with the process, so that tests waiting out deadlines wait side by side, each
// on a server of its own. A folder without a pool is one server.
std::string TakeServer() {
    const std::string pool = Env("VELTRA_CUPS_DIR");
    int slots = 0;
    if (pool.empty() || !(std::ifstream(pool + "/slots") >> slots) || slots <= 0) return pool;
    for (;;) {
        for (int i = 0; i < slots; ++i) {
            const std::string slot = pool + "/slot-" + std::to_string(i);
            const int fd = open((slot + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) return slot;  // fd stays open: the lock
            if (fd >= 0) close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The private server's folder as the server names it (cupsd.sh links it from the build tree), so that
// device URIs read as the test builds them.
std::string CupsDir() {
    static const std::string dir = [] {
        const std::string taken = TakeServer();
        std::error_code e;
        const fs::path real = taken.empty() ? fs::path() : fs::canonical(taken, e);
        return e || real.empty() ? taken : real.string();
    }();
    return dir;
}

// CUPS's client settings of this process and the programs it runs, in place of /etc/cups: the
// system-wide lpoptions file is there.
std::string ServerRoot() { return CupsDir() + "/server-root"; }

// The private server for this process and the programs it runs; a user's own default
// (environment, ~/.cups/lpoptions or /etc/cups/lpoptions) must not win over it.
const bool privateServer = [] {
    if (CupsDir().empty()) return false;
    setenv("CUPS_SERVER", (CupsDir() + "/cups.sock").c_str(), 1);
    setenv("HOME", (CupsDir() + "/home").c_str(), 1);
    fs::create_directories(ServerRoot());
    setenv("CUPS_SERVERROOT", ServerRoot().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    unsetenv("VELTRA_PROFILE");
    return true;
}();

// veltra-drive sits in bin/ beside this binary's tests/ folder.
std::string DrivePath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" /
            "veltra-drive")
        .string();
}

// A CUPS tool or pdftotext, run without a shell: its standard output.
std::string Tool(const std::vector<std::string>& argv) {
    return support::Run(argv, {}, std::chrono::seconds(30)).out;
}

using support::Slurp;

// The jobs CUPS has kept for a queue, as "name scaling" pairs.
struct Job {
    std::string name, scaling, state;
};
// ipptool's CSV answer to one request on a queue of the private server ("$uri" in the test is the queue's).
std::string Ipptool(const std::string& queue, const std::string& request) {
    std::string test = CupsDir() + "/request.test";
    std::ofstream(test) << request;
    std::string port = Slurp(CupsDir() + "/port");
    port.erase(port.find_last_not_of("\n") + 1);
    return Tool({"ipptool", "-c", "ipp://127.0.0.1:" + port + "/printers/" + queue, test});
}

std::vector<Job> Jobs(const std::string& queue) {
    std::string out = Ipptool(queue,
                              "{\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
                              " ATTR charset attributes-charset utf-8\n"
                              " ATTR naturalLanguage attributes-natural-language en\n"
                              " ATTR uri printer-uri $uri\n ATTR keyword which-jobs all\n"
                              " ATTR keyword requested-attributes job-id,job-name,job-state,print-scaling\n"
                              " DISPLAY job-id\n DISPLAY job-name\n DISPLAY print-scaling\n"
                              " DISPLAY job-state\n}\n");
    // One line of job-id,job-name,print-scaling,job-state per job after the heading.
    std::vector<Job> jobs;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    std::regex row(R"(^(\d+),([^,]*),([^,]*),([^,]*)$)");
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, row)) jobs.push_back({m[2], m[3], m[4]});
    }
    return jobs;
}

const char* const Queues[] = {"QUEUE1", "QUEUE2", "LETTERQ", "BORDERLESS"};

void ForgetJobs() {
    Tool({"cancel", "-a", "-x"});
    for (const char* q : Queues) fs::remove(CupsDir() + "/out/" + q + ".pdf");
}

// Waits until no job of any queue is still pending or printing.
void WaitForJobs() {
    auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end && !Tool({"lpstat", "-o"}).empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::map<std::string, int> JobCounts() {
    WaitForJobs();
    std::map<std::string, int> counts;
    for (const char* q : Queues) {
        for (const Job& j : Jobs(q)) {
            EXPECT_EQ(j.name, "VELTRA") << q;
            EXPECT_EQ(j.scaling, "none") << q;
            EXPECT_EQ(j.state, "completed") << q;
            ++counts[q];
        }
    }
    return counts;
}

// veltra-drive in its own process, with a script fed line by line; the whole run has one deadline,
// at which the program is killed.
class Program {
  public:
    // The program is run by the command of `runner` when it has one.
    explicit Program(const support::Env& env = {}, std::chrono::seconds deadline = std::chrono::seconds(90),
                     std::vector<std::string> runner = {})
        : child_((runner.push_back(DrivePath()), runner), env), end_(Clock::now() + deadline) {}

    void Send(const std::string& lines) { child_.Send(lines); }
    // Sends the lines and a state query, and returns once the program has answered it.
    std::string SendAndState(const std::string& lines) {
        child_.Send(lines + "state\n");
        return child_.ReadUntil(
            [](const std::string& line) {
                return line.rfind("RadianceTop:", 0) == 0 || line.rfind("exit", 0) == 0;
            },
            Left());
    }
    // Ends the script; returns everything the program answered after that.
    std::string Finish() {
        if (!result_) result_ = child_.Finish(Left());
        return result_->out;
    }
    int ExitCode() const { return result_ ? result_->code : -1; }
    // Killed at the deadline; the program's own messages then say where it was.
    bool TimedOut() const { return result_ && result_->timedOut; }
    std::string Errors() const { return result_ ? result_->err : std::string(); }

  private:
    support::milliseconds Left() const {
        return std::max(std::chrono::duration_cast<support::milliseconds>(end_ - Clock::now()),
                        support::milliseconds(0));
    }

    support::Child child_;
    Clock::time_point end_;
    std::optional<support::Result> result_;
};

const std::string ToPlot = "type 5000\nkey Enter\nkey Enter\nkey Enter\n";

// The value of a "NAME: VALUE" line of the driver's answers, or "?" when there is none.
std::string Value(const std::string& answers, const std::string& name) {
    std::istringstream lines(answers);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
    return "?";
}

// The open message box as the driver shows it ("CAPTION: TEXT"), or "none".
std::string Box(const std::string& answers) { return Value(answers, "box"); }
std::string Said(const std::string& text) { return text.empty() ? "none" : "Veltra: " + text; }

// A print from the menu: the box it leaves, the state meanwhile, and, once the box is answered,
// that the plot display goes on.
struct PrintOutcome {
    std::string box, state;
    double seconds = 0;
};

PrintOutcome PrintFromMenu(Program& program, const char* item = "menu 10") {
    PrintOutcome out;
    auto start = Clock::now();
    out.state = program.SendAndState(std::string(item) + "\nbox\n");
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.box = Box(out.state);
    // A box opens only after the print is over; answering it goes back to the plot.
    EXPECT_EQ(Value(out.state, "Printing"), "false");
    EXPECT_EQ(Value(out.state, "MessageBox"), out.box == "none" ? "closed" : "open");
    if (out.box != "none") {
        std::string after = program.SendAndState("key Enter\n");
        EXPECT_EQ(Value(after, "MessageBox"), "closed");
        EXPECT_EQ(Value(after, "AwaitingKey"), "true") << "the plot display ended with the box";
        EXPECT_EQ(Value(after, "TextMode"), "false");
    }
    return out;
}

// A Print and a Large Print from the plot: each ends within the print's deadline, its box saying said.
void EachPrintEndsInTimeSaying(Program& program, const std::string& said) {
    for (const char* item : {"menu 10", "menu 11"}) {
        PrintOutcome print = PrintFromMenu(program, item);
        EXPECT_EQ(print.box, said) << item;
        // The whole print, lookups and all, is bounded by one deadline.
        EXPECT_LT(print.seconds, 5.0) << item;
    }
}

std::string WriteProfile(const std::string& name, const std::string& description) {
    std::string path = CupsDir() + "/profile.ini";
    std::ofstream(path) << "[PM_SPOOLER]\nPRINTER=" << name << ";\n[PM_SPOOLER_PRINTER]\n"
                        << name << "=" << description << "\n";
    return path;
}

class Print : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(privateServer) << "run under ctest, which starts the private cupsd";
        ForgetJobs();
        // No default of a test before.
        fs::remove_all(CupsDir() + "/home/.cups");
        fs::remove(ServerRoot() + "/lpoptions");
        fs::remove_all(ServerRoot() + "/client.conf");
    }
};

TEST_F(Print, ProfileServedFromCups) {
    unsetenv("VELTRA_PROFILE");
    // A queue whose device URI and make-and-model hold semicolons.
    std::string ppd = CupsDir() + "/ppd/semi.ppd";
    std::string text = Slurp("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
    text = std::regex_replace(text, std::regex(R"(\*NickName:\s*"[^"]*")"), "*NickName: \"Semi;Colon PDF\"");
    text =
        std::regex_replace(text, std::regex(R"(\*ModelName:\s*"[^"]*")"), "*ModelName: \"Semi;Colon PDF\"");
    std::ofstream(ppd) << text;
    Tool({"lpadmin", "-p", "SEMIQ", "-E", "-v", "file:" + CupsDir() + "/out/a;b.pdf", "-P", ppd});

    char buf[300];
    struct {
        const char *app, *key;
        std::string expected;
    } cases[] = {
        {"PM_SPOOLER", "PRINTER", "QUEUE1;"},
        {"PM_SPOOLER_PRINTER", "QUEUE1",
         "file:" + CupsDir() + "/out/QUEUE1.pdf;CUPS.Generic PDF Printer;QUEUE1;;"},
        {"PM_SPOOLER_PRINTER", "SEMIQ", "file:" + CupsDir() + "/out/a_b.pdf;CUPS.Semi_Colon PDF;SEMIQ;;"},
        {"PM_SPOOLER_PRINTER", "NOSUCH", "dflt"},
        {"PM_SPOOLER_PRINTER", "bad/name?", "dflt"},
        {"PM_SPOOLER", "OTHER", "dflt"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.app) + "/" + c.key);
        PrfQueryProfileString(HINI_PROFILE, c.app, c.key, "dflt", buf, sizeof buf);
        EXPECT_EQ(std::string(buf), c.expected);
    }
    Tool({"lpadmin", "-x", "SEMIQ"});
}

TEST_F(Print, OpensOnlyTheCupsDriverOnAQueueCupsHas) {
    struct {
        const char *queue, *driver;
        bool opens;
    } cases[] = {
        {"QUEUE1", "CUPS", true},  {"QUEUE2", "CUPS", true}, {"NOSUCH", "CUPS", false},
        {"QUEUE1", "DRVA", false}, {"", "CUPS", false},      {"QUEUE1", "cups", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.queue) + " " + c.driver);
        DEVOPENSTRUC dop{};
        std::string q = c.queue, d = c.driver, type = "PM_Q_STD";
        dop.pszLogAddress = q.data();
        dop.pszDriverName = d.data();
        dop.pszDataType = type.data();
        HDC hdc = DevOpenDC(0, OD_QUEUED, "*", 4, reinterpret_cast<PDEVOPENDATA>(&dop), NULLHANDLE);
        EXPECT_EQ(hdc != DEV_ERROR, c.opens);
        if (hdc != DEV_ERROR) DevCloseDC(hdc);
    }
    // A document never ended is not printed.
    DEVOPENSTRUC dop{};
    std::string q = "QUEUE2", d = "CUPS";
    dop.pszLogAddress = q.data();
    dop.pszDriverName = d.data();
    HDC hdc = DevOpenDC(0, OD_QUEUED, "*", 4, reinterpret_cast<PDEVOPENDATA>(&dop), NULLHANDLE);
    char name[] = "VELTRA";
    EXPECT_NE(DevEscape(hdc, DEVESC_STARTDOC, 6, reinterpret_cast<PBYTE>(name), nullptr, nullptr),
              DEVESC_ERROR);
    DevCloseDC(hdc);
    EXPECT_TRUE(JobCounts().empty());
}

struct JobCase {
    const char* what;
    std::string printer, description;  // empty printer: the profile CUPS serves
    std::map<std::string, int> jobs;
    std::string said;  // what the box says; empty: no box
};

TEST_F(Print, OneJobOnTheQueueTheProfileNames) {
    const JobCase cases[] = {
        {"CUPS default", "", "", {{"QUEUE1", 1}}, ""},
        {"device and two queues", "Office", "LPT1;CUPS.Model X,DRVB;QUEUE2,QUEUE1;;", {{"QUEUE2", 1}}, ""},
        {"no device", "Office", "LPT1;CUPS;QUEUE1;;", {{"QUEUE1", 1}}, ""},
        {"another driver", "Office", "LPT1;DRVA;QUEUE1;;", {}, "The printer driver 'DRVA' is not installed."},
        {"printer name over 34 characters",
         std::string(35, 'P'),
         "LPT1;CUPS;QUEUE1;;",
         {},
         "The printer '" + std::string(34, 'P') + "' is not set up."},
        {"fewer than three semicolons",
         "Office",
         "LPT1;CUPS;QUEUE1",
         {},
         "The printer's settings could not be read."},
        {"empty queue field", "Office", "LPT1;CUPS;;;", {}, "The printer has no print queue set up."},
        {"unknown queue", "Office", "LPT1;CUPS;NOSUCH;;", {}, "The printer 'NOSUCH' does not exist."},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetJobs();
        std::string profile = c.printer.empty() ? "" : WriteProfile(c.printer, c.description);
        Program program({{"VELTRA_PROFILE", profile}});
        program.SendAndState(ToPlot);
        EXPECT_EQ(PrintFromMenu(program).box, Said(c.said));
        program.Finish();
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_EQ(JobCounts(), c.jobs);
    }
}

// The document's file cannot be made: the box gives the system's reason, and no job is sent.
TEST_F(Print, PrintFileThatCannotBeMadeIsSaid) {
    Program program({{"TMPDIR", CupsDir() + "/no-such-folder"}});
    program.SendAndState(ToPlot);
    EXPECT_EQ(PrintFromMenu(program).box,
              Said("The print file could not be made: No such file or directory."));
    program.Finish();
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(JobCounts().empty());
}

// Without a default printer the box says so, and it says so only then: a print service that
// cannot be reached is named as the cause instead.
TEST_F(Print, NoDefaultPrinterIsSaid) {
    std::string ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
    Tool({"lpadmin", "-x", "QUEUE1"});
    {
        Program program;
        program.SendAndState(ToPlot);
        EXPECT_EQ(PrintFromMenu(program).box, Said("No default printer is set up."));
        program.Finish();
        EXPECT_EQ(program.ExitCode(), 0);
    }
    Tool({"lpadmin", "-p", "QUEUE1", "-E", "-v", "file:" + CupsDir() + "/out/QUEUE1.pdf", "-P", ppd});
    Tool({"lpadmin", "-p", "QUEUE1", "-o", "PageSize=A4"});
    Tool({"lpadmin", "-d", "QUEUE1"});
    EXPECT_TRUE(JobCounts().empty());
}

// The default printer is the one lp uses, chosen in libcups's order: LPDEST, PRINTER (unless "lp"), the first
// Default of ~/.cups/lpoptions, that of the system-wide lpoptions, the server's default. For each setting
// lpstat -d (libcups's own choice) names the queue, and the print goes there.
TEST_F(Print, DefaultPrinterIsTheOneLpUses) {
    const std::string userFile = CupsDir() + "/home/.cups/lpoptions",
                      systemFile = ServerRoot() + "/lpoptions";
    struct {
        const char* what;
        support::Env env;
        std::string user, system;  // the lpoptions files' texts; empty: no file
        const char* lpoptions;     // when set, `lpoptions -d` makes this queue the default instead
        std::string queue;         // where the print goes; empty: nowhere
        std::string said;
    } cases[] = {
        {"the server's default", {}, "", "", nullptr, "QUEUE1", ""},
        {"lpoptions -d", {}, "", "", "QUEUE2", "QUEUE2", ""},
        {"the user's lpoptions", {}, "Default QUEUE2\n", "", nullptr, "QUEUE2", ""},
        {"the system-wide lpoptions", {}, "", "Default LETTERQ\n", nullptr, "LETTERQ", ""},
        {"the user's over the system's", {}, "Default QUEUE2\n", "Default LETTERQ\n", nullptr, "QUEUE2", ""},
        {"LPDEST over lpoptions", {{"LPDEST", "LETTERQ"}}, "Default QUEUE2\n", "", nullptr, "LETTERQ", ""},
        {"PRINTER", {{"PRINTER", "QUEUE2"}}, "", "", nullptr, "QUEUE2", ""},
        {"LPDEST over PRINTER",
         {{"LPDEST", "QUEUE2"}, {"PRINTER", "LETTERQ"}},
         "",
         "",
         nullptr,
         "QUEUE2",
         ""},
        {"PRINTER=lp names none", {{"PRINTER", "lp"}}, "", "Default QUEUE2\n", nullptr, "QUEUE2", ""},
        {"a comment, any case, blanks, an instance and options",
         {},
         "# Default LETTERQ\n  default\tQUEUE2/draft  sides=one-sided\n",
         "",
         nullptr,
         "QUEUE2",
         ""},
        {"a Default naming only an instance gives way to the system's",
         {},
         "Default /draft\nDefault LETTERQ\n",
         "Default QUEUE2\n",
         nullptr,
         "QUEUE2",
         ""},
        {"a Default without a name is passed over",
         {},
         "Default\r\nDefault LETTERQ\r\n",
         "",
         nullptr,
         "LETTERQ",
         ""},
        {"Dest lines name no default", {}, "Dest QUEUE2 sides=one-sided\n", "", nullptr, "QUEUE1", ""},
        {"a default that does not exist",
         {},
         "Default NOSUCH\n",
         "",
         nullptr,
         "",
         "The printer 'NOSUCH' is not set up."},
        {"LPDEST set to nothing", {{"LPDEST", ""}}, "", "", nullptr, "", "No default printer is set up."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetJobs();
        fs::remove_all(CupsDir() + "/home/.cups");
        fs::remove(systemFile);
        if (!c.user.empty())
            fs::create_directories(CupsDir() + "/home/.cups"), std::ofstream(userFile) << c.user;
        if (!c.system.empty()) std::ofstream(systemFile) << c.system;
        if (c.lpoptions) support::Run({"lpoptions", "-d", c.lpoptions}, c.env, std::chrono::seconds(30));
        const std::string named = support::Run({"lpstat", "-d"}, c.env, std::chrono::seconds(30)).out;
        std::smatch m;
        const std::string lpstat =
            std::regex_search(named, m, std::regex(R"(destination: ([^/\s]+))")) ? m[1].str() : "";
        EXPECT_EQ(lpstat, c.queue) << named;
        Program program(c.env);
        program.SendAndState(ToPlot);
        EXPECT_EQ(PrintFromMenu(program).box, Said(c.said));
        program.Finish();
        EXPECT_EQ(program.ExitCode(), 0);
        std::map<std::string, int> jobs;
        if (!c.queue.empty()) jobs[c.queue] = 1;
        EXPECT_EQ(JobCounts(), jobs);
    }
    // Not a file: never read (libcups's reader would wait on a FIFO for ever), so the next setting counts.
    fs::remove_all(CupsDir() + "/home/.cups");
    fs::create_directories(CupsDir() + "/home/.cups");
    ASSERT_EQ(mkfifo(userFile.c_str(), 0600), 0);
    std::ofstream(systemFile) << "Default QUEUE2\n";
    {
        ForgetJobs();
        Program program;
        program.SendAndState(ToPlot);
        EXPECT_EQ(PrintFromMenu(program).box, "none");
        program.Finish();
        EXPECT_EQ(JobCounts(), (std::map<std::string, int>{{"QUEUE2", 1}}));
    }
    fs::remove_all(CupsDir() + "/home/.cups");
    fs::remove(systemFile);
}

// libcups reads client.conf, the user's and the system's, inside its first calls, where no deadline reaches:
// one that is not a regular file of a few lines (a FIFO, a link to one, a sparse file of 3 GB, a folder)
// fails the print at once, the box naming the file; the plot display goes on, and a client.conf of a few
// lines is read as libcups reads it.
TEST_F(Print, ClientSettingsThatCouldHoldThePrintFailItAtOnce) {
    const std::string fifo = CupsDir() + "/client-conf.fifo";
    const struct {
        const char* what;
        void (*make)(const std::string& path, const std::string& fifo);
        const char* said;
    } kinds[] = {
        {"a FIFO",
         [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         " is not a regular file."},
        {"a link to a FIFO",
         [](const std::string& path, const std::string& fifo) {
             ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
             fs::create_symlink(fifo, path);
         },
         " is not a regular file."},
        {"a sparse file of 3 GB",
         [](const std::string& path, const std::string&) {
             std::ofstream(path).close();
             fs::resize_file(path, 3ULL << 30);
         },
         " is larger than 1 MiB."},
        {"a folder", [](const std::string& path, const std::string&) { fs::create_directory(path); },
         " is not a regular file."},
    };
    for (const std::string& file : {CupsDir() + "/home/.cups/client.conf", ServerRoot() + "/client.conf"}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.what) + " as " + file);
            fs::create_directories(fs::path(file).parent_path());
            kind.make(file, fifo);
            Program program({}, std::chrono::seconds(30));
            program.SendAndState(ToPlot);
            EachPrintEndsInTimeSaying(program, Said("The printing settings file '" + file + "'" + kind.said));
            program.Finish();
            EXPECT_FALSE(program.TimedOut()) << program.Errors().substr(0, 2000);
            EXPECT_EQ(program.ExitCode(), 0);
            fs::remove_all(file);
            fs::remove(fifo);
        }
    }
    EXPECT_TRUE(JobCounts().empty());
    // A few lines, as a user writes them: the print is made on the server they name.
    for (const std::string& file : {CupsDir() + "/home/.cups/client.conf", ServerRoot() + "/client.conf"}) {
        SCOPED_TRACE(file);
        ForgetJobs();
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file) << "# the test's own server\nServerName " << CupsDir() << "/cups.sock\n";
        Program program({{"CUPS_SERVER", std::nullopt}});
        program.SendAndState(ToPlot);
        EXPECT_EQ(PrintFromMenu(program).box, "none");
        program.Finish();
        EXPECT_EQ(JobCounts(), (std::map<std::string, int>{{"QUEUE1", 1}}));
        fs::remove(file);
    }
}

TEST_F(Print, EachPrintReadsTheProfileAfresh) {
    std::string profile = WriteProfile("Office", "LPT1;CUPS.Model;QUEUE1;;");
    Program program({{"VELTRA_PROFILE", profile}});
    program.SendAndState(ToPlot + "menu 10\n");
    WriteProfile("Other", "LPT1;CUPS;QUEUE2;;");
    program.SendAndState("menu 11\n");
    WriteProfile("Other", "LPT1;DRVA;QUEUE2;;");
    program.SendAndState("menu 10\n");
    program.Finish();
    EXPECT_EQ(JobCounts(), (std::map<std::string, int>{{"QUEUE1", 1}, {"QUEUE2", 1}}));
}

struct Word {
    double xMin, yMin, xMax, yMax;
    std::string text;
};
struct Page {
    double width = 0, height = 0;
    std::vector<Word> words;
};

Page ReadPdf(const std::string& path) {
    Page page;
    std::string html = Tool({"pdftotext", "-bbox", path, "-"});
    std::smatch m;
    if (std::regex_search(html, m, std::regex(R"re(<page width="([\d.]+)" height="([\d.]+)")re")))
        page.width = std::stod(m[1]), page.height = std::stod(m[2]);
    std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        page.words.push_back(
            {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
    return page;
}

// Texts of the recorded pass: the start of their baseline in world coordinates.
struct Label {
    double x, y;
    std::string text;
};
std::vector<Label> RecordedLabels(const std::string& file) {
    std::string json = Slurp(file);
    std::vector<Label> labels;
    std::regex text(R"re("op":"text","at":\[(-?\d+),(-?\d+)\],"text":"([^" ]+)")re");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), text); it != std::sregex_iterator(); ++it)
        labels.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
    return labels;
}

// The queue's default media as CUPS keeps it (the default of the queue's PPD), in points.
std::pair<double, double> DefaultMediaPoints(const std::string& queue) {
    std::string ppd = Slurp(CupsDir() + "/ppd/" + queue + ".ppd");
    std::smatch m;
    if (std::regex_search(ppd, m, std::regex(R"(\*DefaultPageSize:\s*(\w+))"))) {
        if (m[1] == "A4") return {595, 842};
        if (m[1] == "Letter") return {612, 792};
    }
    return {0, 0};
}

// The sheet's printable area as the queue states it (its default media's size less its margins),
// in points from the top left.
struct Area {
    double left = 0, top = 0, right = 0, bottom = 0;
};
Area PrintableArea(const std::string& queue) {
    std::string out = Ipptool(queue,
                              "{\n OPERATION Get-Printer-Attributes\n GROUP operation-attributes-tag\n"
                              " ATTR charset attributes-charset utf-8\n"
                              " ATTR naturalLanguage attributes-natural-language en\n"
                              " ATTR uri printer-uri $uri\n"
                              " ATTR keyword requested-attributes media-col-default\n"
                              " DISPLAY media-col-default\n}\n");
    auto number = [&](const char* name) {
        std::smatch m;
        return std::regex_search(out, m, std::regex(std::string(name) + "=(\\d+)"))
                   ? std::stod(m[1]) / 2540 * 72
                   : -1;
    };
    double w = number("x-dimension"), h = number("y-dimension");
    EXPECT_GT(w, 0) << out;
    return {number("media-left-margin"), number("media-top-margin"), w - number("media-right-margin"),
            h - number("media-bottom-margin")};
}

// Where ink lies on a PDF's first page (Ghostscript's bounding box of every mark, the drawing's lines and
// the words' glyphs), in points from the bottom left.
struct Ink {
    double left = 0, bottom = 0, right = 0, top = 0;
};
Ink InkOf(const std::string& pdf) {
    Ink ink;
    const support::Result gs = support::Run(
        {"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=bbox", pdf}, {}, std::chrono::seconds(30));
    std::smatch m;
    if (std::regex_search(gs.err, m,
                          std::regex(R"(%%HiResBoundingBox: ([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+))")))
        ink = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
    EXPECT_GT(ink.right, ink.left) << gs.err;
    return ink;
}

// However little a printer's margins are, a print keeps an eighth of an inch from the sheet's edges.
constexpr double LeastMargin = 9;

// The window's drawing at 1/96 inch from the sheet's bottom left, as on a borderless sheet, where it lies
// inside the printable area; on a sheet whose printable area it would leave, the same moved the least
// that brings it inside.
TEST_F(Print, NormalPrintIsTheWindowAtOneNinetySixthInchUnscaled) {
    struct {
        const char* queue;
        int width, height;
    } cases[] = {{"BORDERLESS", 700, 520},
                 {"QUEUE1", 700, 520},
                 {"LETTERQ", 700, 520},
                 {"BORDERLESS", 640, 400},
                 {"QUEUE1", 640, 400}};
    Ink asDrawn;  // the window's drawing as it lies on the borderless sheet
    for (const auto& [queue, cw, ch] : cases) {
        SCOPED_TRACE(std::string(queue) + " " + std::to_string(cw) + "x" + std::to_string(ch));
        ForgetJobs();
        std::string tmp = CupsDir() + "/run-tmp";
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        std::string record = CupsDir() + "/normal.json";
        Program program({{"VELTRA_PROFILE", WriteProfile("Office", std::string("LPT1;CUPS;") + queue + ";;")},
                         {"TMPDIR", tmp}});
        program.SendAndState(ToPlot + "resize " + std::to_string(cw) + " " + std::to_string(ch) +
                             "\nmenu 10\nplot " + record + "\n");
        program.Finish();
        EXPECT_EQ(JobCounts(), (std::map<std::string, int>{{queue, 1}}));
        for (const auto& entry : fs::directory_iterator(tmp))
            EXPECT_EQ(entry.path().extension(), "")
                << "a document's temporary file is left: " << entry.path();

        const std::string pdf = CupsDir() + "/out/" + queue + ".pdf";
        Page page = ReadPdf(pdf);
        auto [w, h] = DefaultMediaPoints(queue);
        EXPECT_NEAR(page.width, w, 1);
        EXPECT_NEAR(page.height, h, 1);
        const Ink ink = InkOf(pdf);
        const Area area = PrintableArea(queue);
        const double areaLeft = std::max(area.left, LeastMargin),
                     areaBottom = std::max(h - area.bottom, LeastMargin);
        // The move up and to the right that brings the drawing inside (cairo measures its ink to the point).
        double dx = 0, dy = 0, slack = 0;
        if (std::string(queue) == "BORDERLESS") {
            asDrawn = ink;
            EXPECT_GE(ink.left, areaLeft);
            EXPECT_GE(ink.bottom, areaBottom);
        } else {
            dx = std::max(0.0, areaLeft - asDrawn.left), dy = std::max(0.0, areaBottom - asDrawn.bottom);
            slack = dx > 0 || dy > 0 ? 1.0 : 0.0;
            EXPECT_NEAR(ink.left, asDrawn.left + dx, slack + 0.1);
            EXPECT_NEAR(ink.bottom, asDrawn.bottom + dy, slack + 0.1);
        }
        std::vector<Label> labels = RecordedLabels(record);
        ASSERT_FALSE(labels.empty());
        int matched = 0;
        for (const Label& l : labels) {
            // Plot units onto the client's device units of 1/96 inch, from the bottom left.
            double x = l.x * cw / 11000 * 0.75 + dx, y = h - l.y * ch / 8500 * 0.75 - dy;
            for (const Word& word : page.words) {
                if (word.text != l.text || std::fabs(word.xMin - x) > 1.5 + slack ||
                    word.yMin > y + 1 + slack || word.yMax < y - 1 - slack)
                    continue;
                ++matched;
                break;
            }
        }
        EXPECT_EQ(matched, static_cast<int>(labels.size())) << "labels not where the window has them";
        for (const Word& word : page.words) {
            EXPECT_LE(word.xMax, cw * 0.75 + dx + 1 + slack) << word.text;
            EXPECT_GE(word.yMin, h - ch * 0.75 - dy - 1 - slack) << word.text;
        }
    }
}

TEST_F(Print, LargePrintIsTurnedAndStaysOnThePage) {
    Program program({{"VELTRA_PROFILE", WriteProfile("Office", "LPT1;CUPS;QUEUE1;;")}});
    program.SendAndState(ToPlot + "resize 700 520\nmenu 11\n");
    program.Finish();
    EXPECT_EQ(JobCounts(), (std::map<std::string, int>{{"QUEUE1", 1}}));
    Page page = ReadPdf(CupsDir() + "/out/QUEUE1.pdf");
    ASSERT_FALSE(page.words.empty());
    int upright = 0, turned = 0;
    for (const Word& word : page.words) {
        if (word.text.size() < 4) continue;
        (word.xMax - word.xMin > word.yMax - word.yMin ? upright : turned)++;
        EXPECT_GE(word.xMin, 0);
        EXPECT_LE(word.yMax, page.height);
    }
    // The wavelength axis runs up the page; only its title and labels can be upright.
    EXPECT_GT(turned, 0);
    bool wavelengthTurned = false;
    // The title starts at (4000, 800); the large layout sends it to the page point (11500 - s·800, s·4000),
    // then 700 × 520 device units of 1/96 inch. Turned a quarter left, its baseline runs up from there.
    const double s = 90000.0 / 65536.0;
    const double baseX = (11500 - s * 800) * 700 / 11000 * 0.75,
                 baseY = page.height - s * 4000 * 520 / 8500 * 0.75;
    for (const Word& word : page.words) {
        if (word.text != "Wavelength") continue;
        wavelengthTurned = word.yMax - word.yMin > word.xMax - word.xMin;
        EXPECT_NEAR(word.yMax, baseY, 2.0);
        EXPECT_GE(word.xMax, baseX - 1.0);
        EXPECT_LE(word.xMin, baseX);
        EXPECT_LE(word.xMax, baseX + 6.0);
    }
    EXPECT_TRUE(wavelengthTurned);
}

// A queue that rejects jobs gets none and the program goes on; a disabled one holds the job,
// as CUPS holds any client's, until it is enabled again.
TEST_F(Print, RejectingQueueGetsNoJobDisabledQueueHoldsIt) {
    const std::string profile = WriteProfile("Office", "LPT1;CUPS;QUEUE2;;");
    Tool({"cupsreject", "QUEUE2"});
    {
        Program program({{"VELTRA_PROFILE", profile}});
        program.SendAndState(ToPlot);
        EXPECT_EQ(PrintFromMenu(program).box, Said("The printer 'QUEUE2' does not accept jobs."));
        program.Finish();
        EXPECT_EQ(program.ExitCode(), 0);
    }
    Tool({"cupsaccept", "QUEUE2"});
    EXPECT_TRUE(Jobs("QUEUE2").empty());

    Tool({"cupsdisable", "QUEUE2"});
    {
        Program program({{"VELTRA_PROFILE", profile}});
        program.SendAndState(ToPlot);
        EXPECT_EQ(PrintFromMenu(program).box, "none");
        program.Finish();
        EXPECT_EQ(program.ExitCode(), 0);
    }
    std::vector<Job> held = Jobs("QUEUE2");
    Tool({"cupsenable", "QUEUE2"});
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].name, "VELTRA");
    EXPECT_EQ(held[0].state, "pending");
    EXPECT_EQ(JobCounts(), (std::map<std::string, int>{{"QUEUE2", 1}}));
}

// A spooler that does not answer, or is gone, ends the print soon, and the box names the cause.
TEST_F(Print, UnreachableSpoolerIsNamedAsTheCause) {
    std::string gone = CupsDir() + "/gone.sock";
    fs::remove(gone);
    {
        // A socket nobody listens on, as a killed cupsd leaves it.
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", gone.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(fd);
    }
    pid_t cupsd = std::stoi(Slurp(CupsDir() + "/cupsd.pid"));
    const std::string notRunning = "The print service is not running.",
                      noAnswer = "The print service does not answer.";
    struct Case {
        const char* what;
        support::Env env;
        bool stop;
        std::string said;
    } cases[] = {
        {"killed", {{"CUPS_SERVER", gone}}, false, notRunning},
        {"no socket", {{"CUPS_SERVER", CupsDir() + "/none.sock"}}, false, notRunning},
        {"stopped, profile from CUPS", {}, true, noAnswer},
        {"stopped, profile file",
         {{"VELTRA_PROFILE", WriteProfile("Office", "LPT1;CUPS;QUEUE1;;")}},
         true,
         noAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stop) kill(cupsd, SIGSTOP);
        Program program(c.env);
        program.SendAndState(ToPlot);
        EachPrintEndsInTimeSaying(program, Said(c.said));
        program.Finish();
        if (c.stop) kill(cupsd, SIGCONT);
        EXPECT_EQ(program.ExitCode(), 0);
    }
    EXPECT_TRUE(JobCounts().empty());
}

// libcups cannot be used, while the print service runs: every print says why, as a print that cannot be
// made does, and the program goes on. The loader finds libcups.so.2 first in the library path's folder.
TEST_F(Print, PrintServiceLibraryThatCannotBeLoadedIsNamed) {
    const support::ScratchDir empty("veltra-empty-cups");
    std::ofstream(empty.Path("libcups.so.2")).close();
    const std::string notCups = fs::path(VELTRA_NOT_CUPS).parent_path().string();
    const std::string library = "The print service library libcups.so.2 ";
    const struct {
        const char* what;
        std::string folder, said;
    } cases[] = {
        {"an empty file", empty.Path(),
         library + "cannot be loaded: " + empty.Path("libcups.so.2") + ": file too short."},
        {"a library without CUPS's functions", notCups, library + "lacks the function cupsDoRequest."},
    };
    for (const auto& c : cases) {
        for (const std::string& profile : {std::string(), WriteProfile("Office", "LPT1;CUPS;QUEUE1;;")}) {
            SCOPED_TRACE(std::string(c.what) + (profile.empty() ? ", profile from CUPS" : ", profile file"));
            Program program(
                {{"LD_LIBRARY_PATH", c.folder}, {"VELTRA_PROFILE", profile}, {"LD_DEBUG", "files"}});
            program.SendAndState(ToPlot);
            for (const char* item : {"menu 10", "menu 11", "menu 10"})
                EXPECT_EQ(PrintFromMenu(program, item).box, Said(c.said)) << item;
            // The plot display ends with a key, and the dialogue asks anew.
            const std::string after = program.SendAndState("key Enter\nscreen\n");
            EXPECT_NE(after.find("row 02: Enter list of temperatures"), std::string::npos) << after;
            program.Finish();
            EXPECT_FALSE(program.TimedOut()) << program.Errors().substr(0, 2000);
            EXPECT_EQ(program.ExitCode(), 0);
            // Later prints fail at once: the dynamic loader was asked for the library once.
            const std::string errors = program.Errors();
            const std::regex load(R"(file=libcups\.so\.2 \[0\];\s+dynamically loaded)");
            EXPECT_EQ(std::distance(std::sregex_iterator(errors.begin(), errors.end(), load),
                                    std::sregex_iterator()),
                      1);
        }
    }
    EXPECT_TRUE(JobCounts().empty());
}

// Every text of a recorded pass, split into words as pdftotext splits them.
std::multiset<std::string> RecordedWords(const std::string& file) {
    std::string json = Slurp(file);
    std::multiset<std::string> words;
    std::regex text(R"re("op":"text","at":\[-?\d+,-?\d+\],"text":"([^"]*)")re");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), text); it != std::sregex_iterator(); ++it) {
        std::istringstream split((*it)[1].str());
        std::string w;
        while (split >> w) words.insert(w);
    }
    return words;
}

// The page's words, each checked to lie inside the area (from the top left) but for the little that a
// word's box (the font's) reaches beyond its glyphs' ink, which is what the platform measures.
std::multiset<std::string> WordsInside(const Page& page, const Area& area) {
    std::multiset<std::string> printed;
    const double slack = 1.5;
    for (const Word& word : page.words) {
        printed.insert(word.text);
        EXPECT_GE(word.xMin, area.left - slack) << word.text;
        EXPECT_GE(word.yMin, area.top - slack) << word.text;
        EXPECT_LE(word.xMax, area.right + slack) << word.text;
        EXPECT_LE(word.yMax, area.bottom + slack) << word.text;
    }
    return printed;
}

const Word* Find(const Page& page, const std::string& text) {
    for (const Word& w : page.words)
        if (w.text == text) return &w;
    return nullptr;
}

// A window too big for the paper prints whole, shrunk the same in both directions and no more
// than it must be; the drawing pass itself is the window's.
TEST_F(Print, PrintsFromAFullHdWindowFitThePaper) {
    const int cw = 1920, ch = 1080;
    for (bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "normal");
        ForgetJobs();
        std::string record = CupsDir() + "/fit.json";
        Program program({{"VELTRA_PROFILE", WriteProfile("Office", "LPT1;CUPS;QUEUE1;;")}});
        program.SendAndState(ToPlot + "resize 1920 1080\n" +
                             (large ? "menu 11\nplot-large " : "menu 10\nplot ") + record + "\n");
        program.Finish();
        EXPECT_EQ(JobCounts(), (std::map<std::string, int>{{"QUEUE1", 1}}));
        Page page = ReadPdf(CupsDir() + "/out/QUEUE1.pdf");
        Area area = PrintableArea("QUEUE1");
        for (const Word& word : page.words) {
            EXPECT_GE(word.xMin, 0) << word.text;
            EXPECT_GE(word.yMin, 0) << word.text;
            EXPECT_LE(word.xMax, page.width) << word.text;
            EXPECT_LE(word.yMax, page.height) << word.text;
        }
        EXPECT_EQ(WordsInside(page, area), RecordedWords(record))
            << "every word of the drawing pass is printed";
        if (large) continue;
        // The normal layout's texts start where the window has them, times one factor: "0" at (1452, 1212),
        // "5" at (1192, 6891), the wavelength title at (4000, 800) in plot units.
        const Word *zero = Find(page, "0"), *five = Find(page, "5"), *title = Find(page, "Wavelength");
        ASSERT_TRUE(zero && five && title);
        auto points = [](double plotUnits, double pels, double of) { return plotUnits * pels / of * 0.75; };
        double sx = (title->xMin - zero->xMin) / points(4000 - 1452, cw, 11000);
        double sy = (zero->yMax - five->yMax) / points(6891 - 1212, ch, 8500);
        EXPECT_NEAR(sx, sy, 0.02 * sy) << "shrunk the same in both directions";
        EXPECT_LT(sx, 1.0);
        // The drawing lies within the client area, so it never needs more shrinking than the area's.
        double enough =
            std::min((area.right - area.left) / (cw * 0.75), (area.bottom - area.top) / (ch * 0.75));
        EXPECT_GE(sx, enough * 0.99);
    }
}

// Every print, normal or large, from a window of any size, lies inside the printable area and an eighth of an
// inch inside the sheet, even on a borderless page size whose printable area is the whole sheet: every
// word (pdftotext) and the whole drawing (Ghostscript's bounding box), all of the drawing pass's words
// printed. A drawing too large for the area is shrunk no more than it must be: it reaches the area's edge.
TEST_F(Print, EveryPrintLiesInsideThePrintableAreaAndAnEighthInchInsideTheSheet) {
    const struct { int width, height; } windows[] = {{1920, 1080}, {640, 400}, {300, 200}};
    for (const char* queue : {"BORDERLESS", "QUEUE1"}) {
        const Area stated = PrintableArea(queue);
        for (const auto& [cw, ch] : windows) {
            for (bool large : {false, true}) {
                SCOPED_TRACE(std::string(queue) + " " + std::to_string(cw) + "x" + std::to_string(ch) +
                             (large ? " large" : " normal"));
                ForgetJobs();
                std::string record = CupsDir() + "/inside.json";
                Program program(
                    {{"VELTRA_PROFILE", WriteProfile("Office", std::string("LPT1;CUPS;") + queue + ";;")}});
                program.SendAndState(ToPlot + "resize " + std::to_string(cw) + " " + std::to_string(ch) +
                                     "\n" + (large ? "menu 11\nplot-large " : "menu 10\nplot ") + record +
                                     "\n");
                program.Finish();
                EXPECT_EQ(JobCounts(), (std::map<std::string, int>{{queue, 1}}));
                const std::string pdf = CupsDir() + "/out/" + queue + ".pdf";
                const Page page = ReadPdf(pdf);
                // The area from the top left, as pdftotext measures.
                const Area area{std::max(stated.left, LeastMargin), std::max(stated.top, LeastMargin),
                                std::min(stated.right, page.width - LeastMargin),
                                std::min(stated.bottom, page.height - LeastMargin)};
                EXPECT_EQ(WordsInside(page, area), RecordedWords(record))
                    << "every word of the drawing pass is printed";
                const Ink ink = InkOf(pdf);
                EXPECT_GE(ink.left, area.left - 0.1);
                EXPECT_LE(ink.right, area.right + 0.1);
                EXPECT_GE(ink.bottom, page.height - area.bottom - 0.1);
                EXPECT_LE(ink.top, page.height - area.top + 0.1);
                if (cw == 1920 && large) {
                    const double nearest = std::min({ink.left - area.left, area.right - ink.right,
                                                     ink.bottom - (page.height - area.bottom),
                                                     (page.height - area.top) - ink.top});
                    EXPECT_LT(nearest, 1.5) << "shrunk more than it must be";
                }
            }
        }
    }
}

// The stalling spooler: stall-proxy.py on a socket of its own in front of a CUPS server's socket.
// A Python fixture of this folder (a server on a unix socket), run beside the test from the moment it says
// on its standard output that it listens; stopped when it goes.
class Fixture {
  public:
    Fixture(const char* script, const std::vector<std::string>& options) {
        std::vector<std::string> args = {"/usr/bin/python3", script};
        args.insert(args.end(), options.begin(), options.end());
        child_.emplace(args, support::Env{});
        std::string ready =
            child_->ReadUntil([](const std::string&) { return true; }, std::chrono::seconds(10));
        EXPECT_FALSE(ready.empty()) << script << " did not start";
    }

  private:
    std::optional<support::Child> child_;
};

class Proxy {
  public:
    Proxy(const std::string& target, const std::vector<std::string>& options)
        : fixture_(VELTRA_STALL_PROXY, Options(target, options)) {}
    Proxy(const Proxy&) = delete;
    Proxy& operator=(const Proxy&) = delete;

    const std::string& Socket() const { return socket_; }
    // The requests as they began: "INDEX METHOD PATH OPERATION".
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::istringstream in(Slurp(log_));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

  private:
    std::vector<std::string> Options(const std::string& target, std::vector<std::string> options) const {
        fs::remove(log_);
        options.insert(options.begin(), {"--listen", socket_, "--to", target, "--log", log_});
        return options;
    }

    std::string socket_ = CupsDir() + "/proxy.sock", log_ = CupsDir() + "/proxy.log";
    Fixture fixture_;
};

// One print from the plot through the proxy, in a program of its own: the whole print, every exchange
// with the spooler included, is bounded by one deadline, and the program goes on.
PrintOutcome PrintThrough(const Proxy& proxy, support::Env env = {}) {
    env["CUPS_SERVER"] = proxy.Socket();
    Program program(env);
    program.SendAndState(ToPlot);
    PrintOutcome print = PrintFromMenu(program);
    program.Finish();
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_LT(print.seconds, 5.0);
    return print;
}

// The requests of one whole print through a proxy that stalls nothing, and which of them hands
// the document over (Print-Job, operation 2).
struct PrintRequests {
    int count = 0, printJob = -1;
};
PrintRequests RequestsOfOnePrint(const std::string& server, support::Env env) {
    Proxy proxy(server, {});
    env["CUPS_SERVER"] = proxy.Socket();
    Program program(env);
    program.SendAndState(ToPlot);
    EXPECT_EQ(PrintFromMenu(program).box, "none");
    program.Finish();
    PrintRequests r;
    for (const std::string& line : proxy.Requests()) {
        if (line.find(" 0x0002") != std::string::npos) r.printJob = r.count;
        ++r.count;
    }
    EXPECT_GE(r.printJob, 0) << "no Print-Job among the requests";
    return r;
}

// Said of a whole document whose answer never came.
const std::string NotConfirmed =
    "The plot was sent to the printer, but the print service did not confirm it; it may or may not print.";

bool Printed(const std::string& outFile) {
    WaitForJobs();
    std::error_code e;
    return fs::exists(outFile) && fs::file_size(outFile, e) > 0;
}

// A spooler that stops answering at any request of a print: the print ends within its bound, the
// program goes on, and the user is told it failed only when no job can come of it. Holding from
// request 0 is a server that accepts connections and never reads a byte.
TEST_F(Print, SpoolerThatStopsAnsweringAtEveryRequest) {
    const std::string server = CupsDir() + "/cups.sock", out = CupsDir() + "/out/QUEUE1.pdf";
    PrintRequests requests = RequestsOfOnePrint(server, {});
    ASSERT_GT(requests.count, 1);
    // Stopping dead, answering nothing but acting on what comes, or answering a byte at a time.
    for (const std::string mode : {"hold", "drop", "trickle"}) {
        for (int n = 0; n <= requests.count; ++n) {
            SCOPED_TRACE(mode + " from request " + std::to_string(n));
            ForgetJobs();
            Proxy proxy(server, {"--relay", std::to_string(n), "--mode", mode});
            PrintOutcome print = PrintThrough(proxy);
            bool printed = Printed(out);
            if (print.box != "none" && print.box.find("confirm") == std::string::npos) {
                EXPECT_FALSE(printed) << "told it failed, yet it printed: " << print.box;
            }
            if (n < requests.printJob) {
                EXPECT_EQ(print.box, Said("The print service does not answer."));
            }
            // The document went whole to the spooler, which printed it: without its answer in time the
            // user is told it was not confirmed.
            if (n == requests.printJob && mode != "hold") {
                if (mode == "drop" || print.box != "none") {
                    EXPECT_EQ(print.box, Said(NotConfirmed));
                }
                EXPECT_TRUE(printed);
            }
            if (n == requests.count) {
                EXPECT_EQ(print.box, "none");
                EXPECT_TRUE(printed);
            }
        }
    }
    // The spooler gets half the document and hears no more: it makes no job of it, and the program,
    // having sent it whole but heard nothing, says it was not confirmed.
    ForgetJobs();
    {
        Proxy proxy(server, {"--relay", std::to_string(requests.printJob), "--mode", "cut"});
        EXPECT_EQ(PrintThrough(proxy).box, Said(NotConfirmed));
        EXPECT_TRUE(Jobs("QUEUE1").empty()) << "a job was made of half a document";
    }
    EXPECT_FALSE(Printed(out));
    EXPECT_TRUE(Jobs("QUEUE1").empty());
}

// The spooler answers the job itself (the fixture's answers, nothing passed on to cupsd): only a successful
// answer with a job id counts as handed over; a refusal opens the box with the server's words; a whole
// document with no answer, or with one that is not HTTP or not IPP, is said to be unconfirmed.
TEST_F(Print, JobIsHandedOverOnlyWhenTheSpoolerSaysSo) {
    const std::string server = CupsDir() + "/cups.sock";
    PrintRequests requests = RequestsOfOnePrint(server, {});
    const struct {
        const char* answer;
        std::string said;
    } cases[] = {
        {"500", "The print service refused the job: HTTP 500 Internal Server Error."},
        {"403", "The print service refused the job: HTTP 403 Forbidden."},
        {"ipp-error", "The printer 'QUEUE1' refused the job: The fixture refuses this job."},
        {"not-ipp", NotConfirmed},
        {"not-http", NotConfirmed},
        {"ipp-no-job", NotConfirmed},
        {"close", NotConfirmed},
        {"password", "The print service asks for a user name and password."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ForgetJobs();
        Proxy proxy(server,
                    {"--relay", std::to_string(requests.printJob), "--mode", "answer", "--answer", c.answer});
        EXPECT_EQ(PrintThrough(proxy).box, Said(c.said));
        const std::vector<std::string> asked = proxy.Requests();
        EXPECT_EQ(static_cast<int>(asked.size()), requests.printJob + 1) << "the print asked again";
    }
    EXPECT_TRUE(Jobs("QUEUE1").empty());
}

// The whole document reached cupsd, which made a job of it, but its answer came cut short (a relay that
// closes the connection inside it): the plot was sent and not confirmed, as when no answer comes at all.
TEST_F(Print, AnswerCutShortAfterTheWholeDocumentIsNotConfirmed) {
    const std::string server = CupsDir() + "/cups.sock", out = CupsDir() + "/out/QUEUE1.pdf";
    PrintRequests requests = RequestsOfOnePrint(server, {});
    // The bytes of the answer's body that still come: none, part of IPP's header, part of its attributes.
    for (int bytes : {0, 5, 60}) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes of the answer");
        ForgetJobs();
        Proxy proxy(server, {"--relay", std::to_string(requests.printJob), "--mode", "cut-answer", "--bytes",
                             std::to_string(bytes)});
        EXPECT_EQ(PrintThrough(proxy).box, Said(NotConfirmed));
        EXPECT_TRUE(Printed(out));
    }
}

// Before anything of the document went out, an answer that is not HTTP or not IPP is one that could not be
// read, and the box says so: at the print's first request, or at its job before the document.
TEST_F(Print, AnswerThatCannotBeReadBeforeTheDocumentIsSaid) {
    const std::string server = CupsDir() + "/cups.sock";
    PrintRequests requests = RequestsOfOnePrint(server, {});
    const struct {
        int relay;
        const char* answer;
    } cases[] = {{0, "not-ipp"}, {0, "not-http"}, {requests.printJob, "early-not-ipp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " at request " + std::to_string(c.relay));
        ForgetJobs();
        Proxy proxy(server, {"--relay", std::to_string(c.relay), "--mode", "answer", "--answer", c.answer});
        EXPECT_EQ(PrintThrough(proxy).box, Said("The print service gave an answer that could not be read."));
        EXPECT_EQ(static_cast<int>(proxy.Requests().size()), c.relay + 1) << "the print asked again";
    }
    EXPECT_TRUE(JobCounts().empty());
}

// A server that asks for a password, at the first request of a print or at its job, with the program
// started from a terminal: nothing reads the terminal, and the print fails at once with the cause.
TEST_F(Print, ServerAskingForAPasswordNeverHoldsThePrint) {
    const std::string server = CupsDir() + "/cups.sock";
    PrintRequests requests = RequestsOfOnePrint(server, {});
    for (int relay : {0, requests.printJob}) {
        SCOPED_TRACE("asked from request " + std::to_string(relay));
        ForgetJobs();
        Proxy proxy(server, {"--relay", std::to_string(relay), "--mode", "answer", "--answer", "password"});
        Program program({{"CUPS_SERVER", proxy.Socket()}}, std::chrono::seconds(30),
                        {"/usr/bin/python3", VELTRA_WITH_TERMINAL});
        program.SendAndState(ToPlot);
        EachPrintEndsInTimeSaying(program, Said("The print service asks for a user name and password."));
        program.Finish();
        EXPECT_FALSE(program.TimedOut()) << program.Errors().substr(0, 2000);
        EXPECT_EQ(program.ExitCode(), 0);
    }
    EXPECT_TRUE(Jobs("QUEUE1").empty());
}

// The queue changes between the lookup and the job: deleted or refusing, the box says so and no job
// is left; disabled, CUPS holds the job as it holds any client's.
TEST_F(Print, QueueChangedBetweenLookupAndPrint) {
    const std::string server = CupsDir() + "/cups.sock",
                      ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
    const std::vector<std::string> addQueue = {
        "lpadmin", "-p", "TEMPQ", "-E", "-v", "file:" + CupsDir() + "/out/TEMPQ.pdf", "-P", ppd};
    support::Env env = {{"VELTRA_PROFILE", WriteProfile("Office", "LPT1;CUPS;TEMPQ;;")}};
    Tool(addQueue);
    PrintRequests requests = RequestsOfOnePrint(server, env);
    struct {
        const char *what, *command;
        std::string said;
        std::size_t held;
    } cases[] = {
        {"deleted", "lpadmin -x TEMPQ", "The printer 'TEMPQ' does not exist.", 0},
        {"refusing jobs", "cupsreject TEMPQ", "The printer 'TEMPQ' does not accept jobs.", 0},
        {"disabled", "cupsdisable TEMPQ", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tool({"lpadmin", "-x", "TEMPQ"});
        Tool(addQueue);
        Proxy proxy(server,
                    {"--relay", std::to_string(requests.printJob), "--mode", "run", "--command", c.command});
        env["CUPS_SERVER"] = proxy.Socket();
        Program program(env);
        program.SendAndState(ToPlot);
        EXPECT_EQ(PrintFromMenu(program).box, Said(c.said));
        program.Finish();
        EXPECT_EQ(program.ExitCode(), 0);
        std::vector<Job> jobs = Jobs("TEMPQ");
        ASSERT_EQ(jobs.size(), c.held);
        if (c.held) {
            EXPECT_EQ(jobs[0].state, "pending");
        }
    }
    Tool({"lpadmin", "-x", "TEMPQ"});
}

// cupsd dies at a request of a print (a second private server, started for it): the program goes on,
// and it says so unless the document was already handed over.
TEST_F(Print, SpoolerKilledMidPrint) {
    const std::string dir = CupsDir() + "/killed", server = dir + "/cups.sock";
    auto start = [&] {
        ASSERT_EQ(std::system((std::string(VELTRA_CUPSD_SH) + " start " + dir + " >/dev/null 2>&1").c_str()),
                  0);
    };
    start();
    support::Env env = {{"HOME", dir + "/home"}};
    PrintRequests requests = RequestsOfOnePrint(server, env);
    for (int n = 0; n <= requests.printJob; ++n) {
        SCOPED_TRACE("killed at request " + std::to_string(n));
        start();
        pid_t cupsd = std::stoi(Slurp(dir + "/cupsd.pid"));
        Proxy proxy(server, {"--relay", std::to_string(n), "--mode", "kill", "--pid", std::to_string(cupsd)});
        PrintOutcome print = PrintThrough(proxy, env);
        if (n < requests.printJob) {
            EXPECT_TRUE(print.box == Said("The print service is not running.") ||
                        print.box == Said("The connection to the print service was lost."))
                << print.box;
        }
        EXPECT_FALSE(fs::exists(dir + "/out/QUEUE1.pdf") && fs::file_size(dir + "/out/QUEUE1.pdf") > 0);
    }
    std::system((std::string(VELTRA_CUPSD_SH) + " stop " + dir + " >/dev/null 2>&1").c_str());
}

// A printer that states any default media (ipp-printer.py, the print server of that one printer): a paper
// size that makes no sense, from 0.01 mm to 2^31 - 1 hundredths of a millimetre, gives way to the size of
// the printer's media name or to A4, and margins that do not fit the page are dropped, each said on
// stderr; a paper that makes sense is used as stated. Every print is made, and on a page of a usable size.
TEST_F(Print, PaperThatMakesNoSenseIsNotUsed) {
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    const std::pair<double, double> a4{21000, 29700}, letter{21590, 27940};
    const struct {
        const char* what;
        int x, y;
        std::vector<int> margins;
        const char* media;
        std::pair<double, double> page;  // 1/100 mm
        bool said;
    } cases[] = {
        {"2^31 - 1 square, margins below zero", most, most, {least, least, least, least}, "", a4, true},
        {"0.01 mm wide", 1, 29700, {0, 0, 0, 0}, "", a4, true},
        {"0.01 mm square", 1, 1, {0, 0, 0, 0}, "", a4, true},
        {"below zero", -21000, -29700, {0, 0, 0, 0}, "", a4, true},
        {"no sense, but a media name that has", most, 1, {0, 0, 0, 0}, "na_letter_8.5x11in", letter, true},
        {"a media name of no sense either", 1, 1, {0, 0, 0, 0}, "na_huge_9000x9000in", letter, true},
        {"margins below zero", 14800, 21000, {-1, 0, 0, 0}, "", {14800, 21000}, true},
        {"margins wider than the page", 14800, 21000, {8000, 8000, 0, 0}, "", {14800, 21000}, true},
        {"a paper that makes sense", 14800, 21000, {500, 500, 1000, 1000}, "", {14800, 21000}, false},
    };
    const std::string socket = CupsDir() + "/hostile.sock", out = CupsDir() + "/hostile.pdf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(out);
        std::vector<std::string> options = {
            "--listen",          socket,     "--out", out, "--size", std::to_string(c.x),
            std::to_string(c.y), "--margins"};
        for (int m : c.margins) options.push_back(std::to_string(m));
        if (*c.media) options.insert(options.end(), {"--media", c.media});
        Fixture printer(VELTRA_IPP_PRINTER, options);
        Program program({{"CUPS_SERVER", socket}, {"LC_ALL", "C"}});
        program.SendAndState(ToPlot);
        EXPECT_EQ(PrintFromMenu(program).box, "none");
        program.Finish();
        EXPECT_EQ(program.ExitCode(), 0);
        const bool said =
            program.Errors().find("veltra: the printer 'HOSTILE' reports ") != std::string::npos;
        EXPECT_EQ(said, c.said) << program.Errors();
        Page page = ReadPdf(out);
        EXPECT_NEAR(page.width, c.page.first / 2540 * 72, 0.5);
        EXPECT_NEAR(page.height, c.page.second / 2540 * 72, 0.5);
        EXPECT_FALSE(page.words.empty()) << "the plot has its text";
    }
}

// The print server is named by a host whose name server never answers (silent-dns.py, in a network of its
// own): the lookup is bounded by the print's deadline like every other exchange, with glibc's default
// resolver (10 s a lookup) and a slow one (minutes), and the box names the cause.
TEST_F(Print, NameServerThatNeverAnswersHoldsThePrintNoLongerThanItsDeadline) {
    if (geteuid() != 0) GTEST_SKIP() << "a network namespace of the test's own needs root";
    const std::vector<std::string> resolvers[] = {{}, {"--timeout", "30", "--attempts", "5"}};
    for (const auto& resolver : resolvers) {
        for (const std::string& profile : {std::string(), WriteProfile("Office", "LPT1;CUPS;QUEUE1;;")}) {
            SCOPED_TRACE((resolver.empty() ? std::string("glibc's defaults") : "a slow resolver") +
                         (profile.empty() ? ", profile from CUPS" : ", profile file"));
            std::vector<std::string> runner = {"/usr/bin/python3", VELTRA_SILENT_DNS};
            runner.insert(runner.end(), resolver.begin(), resolver.end());
            Program program({{"CUPS_SERVER", "print.example.test"}, {"VELTRA_PROFILE", profile}},
                            std::chrono::seconds(60), runner);
            program.SendAndState(ToPlot);
            EachPrintEndsInTimeSaying(program, Said("The print service does not answer."));
            program.Finish();
            EXPECT_FALSE(program.TimedOut()) << program.Errors().substr(0, 2000);
            EXPECT_EQ(program.ExitCode(), 0);
        }
    }
}

// A name from outside (LPDEST, the profile) reaches the box in the one form of every message: in quotes, its
// control characters as the escapes of their bytes.
TEST_F(Print, APrinterNameIsShownWithItsControlCharactersEscaped) {
    const struct {
        const char* what;
        support::Env env;
        std::string printer, description;  // the profile's, when printer is not empty
        std::string said;
    } cases[] = {
        {"LPDEST",
         {{"LPDEST", "bad\x01name\ttab"}},
         "",
         "",
         "The printer 'bad\\x01name\\x09tab' is not set up."},
        {"a queue",
         {},
         "Office",
         "LPT1;CUPS;NO\x1bSUCH\x7f;;",
         "The printer 'NO\\x1BSUCH\\x7F' does not exist."},
        {"a driver",
         {},
         "Office",
         "LPT1;DR\x07VA;QUEUE1;;",
         "The printer driver 'DR\\x07VA' is not installed."},
        // The box shows code page 437: a name's characters in their forms there, not their UTF-8 bytes.
        {"a queue named in UTF-8",
         {},
         "B\xc3\xbcro",
         "LPT1;CUPS;B\xc3\xbcro \xe2\x82\xac;;",
         "The printer 'B\xc3\xbcro \\xE2\\x82\\xAC' does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        support::Env env = c.env;
        if (!c.printer.empty()) env["VELTRA_PROFILE"] = WriteProfile(c.printer, c.description);
        Program program(env);
        program.SendAndState(ToPlot);
        const std::string box = PrintFromMenu(program).box;
        EXPECT_EQ(box, Said(c.said));
        for (unsigned char b : box) EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "a control character in " << box;
        program.Finish();
        EXPECT_EQ(program.ExitCode(), 0);
    }
    EXPECT_TRUE(JobCounts().empty());
}

}  // namespace
