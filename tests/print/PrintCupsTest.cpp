// Printing against a real CUPS server (the private cupsd of cupsd.sh): the profile it
// serves, and the jobs that the whole program sends from its menu, read back from CUPS's
// job list and the PDFs its file: devices write.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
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
#include <map>
#include <optional>
#include <regex>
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
std::string CupsDir() { return Env("VELTRA_CUPS_DIR"); }

// The private server for this process and the programs it runs; a user's own default
// (environment or ~/.cups/lpoptions) must not win over it.
const bool privateServer = [] {
    if (CupsDir().empty()) return false;
    setenv("CUPS_SERVER", (CupsDir() + "/cups.sock").c_str(), 1);
    setenv("HOME", (CupsDir() + "/home").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    unsetenv("VELTRA_PROFILE");
    return true;
}();

// veltra-drive sits in bin/ beside this binary's tests/ folder.
std::string DrivePath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "veltra-drive")
        .string();
}

// A CUPS tool or pdftotext, run without a shell: its standard output.
std::string Tool(const std::vector<std::string>& argv) { return support::Run(argv, {}, std::chrono::seconds(30)).out; }

using support::Slurp;

// The jobs CUPS has kept for a queue, as "name scaling" pairs.
struct Job {
    std::string name, scaling, state;
};
std::vector<Job> Jobs(const std::string& queue) {
    std::string test = CupsDir() + "/get-jobs.test";
    std::ofstream(test) << "{\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
                           " ATTR charset attributes-charset utf-8\n"
                           " ATTR naturalLanguage attributes-natural-language en\n"
                           " ATTR uri printer-uri $uri\n ATTR keyword which-jobs all\n"
                           " ATTR keyword requested-attributes job-id,job-name,job-state,print-scaling\n"
                           " DISPLAY job-id\n DISPLAY job-name\n DISPLAY print-scaling\n DISPLAY job-state\n}\n";
    std::string port = Slurp(CupsDir() + "/port");
    port.erase(port.find_last_not_of("\n") + 1);
    std::string out = Tool({"ipptool", "-c", "ipp://127.0.0.1:" + port + "/printers/" + queue, test});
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

const char* const Queues[] = {"QUEUE1", "QUEUE2", "LETTERQ"};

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
    explicit Program(const support::Env& env = {}, std::chrono::seconds deadline = std::chrono::seconds(90))
        : child_({DrivePath()}, env), end_(Clock::now() + deadline) {}

    void Send(const std::string& lines) { child_.Send(lines); }
    // Sends the lines and a state query, and returns once the program has answered it.
    std::string SendAndState(const std::string& lines) {
        child_.Send(lines + "state\n");
        return child_.ReadUntil(
            [](const std::string& line) { return line.rfind("RadianceTop:", 0) == 0 || line.rfind("exit", 0) == 0; },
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
        return std::max(std::chrono::duration_cast<support::milliseconds>(end_ - Clock::now()), support::milliseconds(0));
    }

    support::Child child_;
    Clock::time_point end_;
    std::optional<support::Result> result_;
};

const std::string ToPlot = "type 5000\nkey Enter\nkey Enter\nkey Enter\n";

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
    }
};

TEST_F(Print, ProfileServedFromCups) {
    unsetenv("VELTRA_PROFILE");
    // A queue whose device URI and make-and-model hold semicolons.
    std::string ppd = CupsDir() + "/ppd/semi.ppd";
    std::string text = Slurp("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
    text = std::regex_replace(text, std::regex(R"(\*NickName:\s*"[^"]*")"), "*NickName: \"Semi;Colon PDF\"");
    text = std::regex_replace(text, std::regex(R"(\*ModelName:\s*"[^"]*")"), "*ModelName: \"Semi;Colon PDF\"");
    std::ofstream(ppd) << text;
    Tool({"lpadmin", "-p", "SEMIQ", "-E", "-v", "file:" + CupsDir() + "/out/a;b.pdf", "-P", ppd});

    char buf[300];
    struct {
        const char *app, *key;
        std::string expected;
    } cases[] = {
        {"PM_SPOOLER", "PRINTER", "QUEUE1;"},
        {"PM_SPOOLER_PRINTER", "QUEUE1", "file:" + CupsDir() + "/out/QUEUE1.pdf;CUPS.Generic PDF Printer;QUEUE1;;"},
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
        {"QUEUE1", "CUPS", true}, {"QUEUE2", "CUPS", true}, {"NOSUCH", "CUPS", false},
        {"QUEUE1", "DRVA", false}, {"", "CUPS", false},     {"QUEUE1", "cups", false},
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
    EXPECT_NE(DevEscape(hdc, DEVESC_STARTDOC, 6, reinterpret_cast<PBYTE>(name), nullptr, nullptr), DEVESC_ERROR);
    DevCloseDC(hdc);
    EXPECT_TRUE(JobCounts().empty());
}

struct JobCase {
    const char* what;
    std::string printer, description;  // empty printer: the profile CUPS serves
    std::map<std::string, int> jobs;
};

TEST_F(Print, OneJobOnTheQueueTheProfileNames) {
    const JobCase cases[] = {
        {"CUPS default", "", "", {{"QUEUE1", 1}}},
        {"device and two queues", "Office", "LPT1;CUPS.Model X,DRVB;QUEUE2,QUEUE1;;", {{"QUEUE2", 1}}},
        {"no device", "Office", "LPT1;CUPS;QUEUE1;;", {{"QUEUE1", 1}}},
        {"another driver", "Office", "LPT1;DRVA;QUEUE1;;", {}},
        {"printer name over 34 characters", std::string(35, 'P'), "LPT1;CUPS;QUEUE1;;", {}},
        {"fewer than three semicolons", "Office", "LPT1;CUPS;QUEUE1", {}},
        {"empty queue field", "Office", "LPT1;CUPS;;;", {}},
        {"unknown queue", "Office", "LPT1;CUPS;NOSUCH;;", {}},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetJobs();
        const std::optional<std::string> profile =
            c.printer.empty() ? std::nullopt : std::optional(WriteProfile(c.printer, c.description));
        Program program({{"VELTRA_PROFILE", profile}});
        std::string state = program.SendAndState(ToPlot + "menu 10\n");
        // The program goes on showing the plot, whatever became of the print.
        EXPECT_NE(state.find("AwaitingKey: true"), std::string::npos) << state;
        EXPECT_NE(state.find("Printing: false"), std::string::npos) << state;
        program.Finish();
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_EQ(JobCounts(), c.jobs);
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
    std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        page.words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                              (*it)[5]});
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

TEST_F(Print, NormalPrintIsTheWindowAtOneNinetySixthInchUnscaled) {
    for (const char* queue : {"QUEUE1", "LETTERQ"}) {
        SCOPED_TRACE(queue);
        ForgetJobs();
        std::string tmp = CupsDir() + "/run-tmp";
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        std::string record = CupsDir() + "/normal.json";
        Program program({{"VELTRA_PROFILE", WriteProfile("Office", std::string("LPT1;CUPS;") + queue + ";;")},
                         {"TMPDIR", tmp}});
        program.SendAndState(ToPlot + "resize 700 520\nmenu 10\nplot " + record + "\n");
        program.Finish();
        EXPECT_EQ(JobCounts(), (std::map<std::string, int>{{queue, 1}}));
        for (const auto& entry : fs::directory_iterator(tmp))
            EXPECT_EQ(entry.path().extension(), "") << "a document's temporary file is left: " << entry.path();

        Page page = ReadPdf(CupsDir() + "/out/" + queue + ".pdf");
        auto [w, h] = DefaultMediaPoints(queue);
        EXPECT_NEAR(page.width, w, 1);
        EXPECT_NEAR(page.height, h, 1);
        std::vector<Label> labels = RecordedLabels(record);
        ASSERT_FALSE(labels.empty());
        int matched = 0;
        for (const Label& l : labels) {
            // Plot units onto 700 × 520 device units of 1/96 inch, from the bottom left.
            double x = l.x * 700 / 11000 * 0.75, y = h - l.y * 520 / 8500 * 0.75;
            for (const Word& word : page.words) {
                if (word.text != l.text || std::fabs(word.xMin - x) > 1.5 || word.yMin > y + 1 || word.yMax < y - 1)
                    continue;
                ++matched;
                break;
            }
        }
        EXPECT_EQ(matched, static_cast<int>(labels.size())) << "labels not where the window has them";
        for (const Word& word : page.words) {
            EXPECT_LE(word.xMax, 700 * 0.75 + 1) << word.text;
            EXPECT_GE(word.yMin, h - 520 * 0.75 - 1) << word.text;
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
    const double baseX = (11500 - s * 800) * 700 / 11000 * 0.75, baseY = page.height - s * 4000 * 520 / 8500 * 0.75;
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
        std::string state = program.SendAndState(ToPlot + "menu 10\n");
        EXPECT_NE(state.find("TextMode: false"), std::string::npos);
        EXPECT_NE(state.find("Printing: false"), std::string::npos);
        program.Finish();
        EXPECT_EQ(program.ExitCode(), 0);
    }
    Tool({"cupsaccept", "QUEUE2"});
    EXPECT_TRUE(Jobs("QUEUE2").empty());

    Tool({"cupsdisable", "QUEUE2"});
    {
        Program program({{"VELTRA_PROFILE", profile}});
        program.SendAndState(ToPlot + "menu 10\n");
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

// A spooler that does not answer, or is gone, ends the print quietly and soon.
TEST_F(Print, UnreachableSpoolerEndsThePrintQuietly) {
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
    struct Case {
        const char* what;
        support::Env env;
        bool stop;
    } cases[] = {
        {"killed", {{"CUPS_SERVER", gone}}, false},
        {"no socket", {{"CUPS_SERVER", CupsDir() + "/none.sock"}}, false},
        {"stopped, profile from CUPS", {}, true},
        {"stopped, profile file", {{"VELTRA_PROFILE", WriteProfile("Office", "LPT1;CUPS;QUEUE1;;")}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stop) kill(cupsd, SIGSTOP);
        // A guard against hanging, not a speed figure: the calls are bounded at a few seconds.
        Program program(c.env, std::chrono::seconds(20));
        std::string state = program.SendAndState(ToPlot + "menu 10\nmenu 11\n");
        program.Finish();
        if (c.stop) kill(cupsd, SIGCONT);
        EXPECT_NE(state.find("AwaitingKey: true"), std::string::npos) << state;
        EXPECT_NE(state.find("Printing: false"), std::string::npos) << state;
        EXPECT_FALSE(program.TimedOut()) << program.Errors();
        EXPECT_EQ(program.ExitCode(), 0);
    }
    EXPECT_TRUE(JobCounts().empty());
}

// A request that times out marks the spooler unreachable: the calls of the next 5 s fail without asking
// it, and after that a print asks again. The server accepts and never answers: a listening socket that
// nobody reads, whose connections the kernel completes and the test counts.
TEST_F(Print, TimedOutSpoolerIsNotAskedAgainForFiveSeconds) {
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(server, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(server, 16), 0);
    ASSERT_EQ(getsockname(server, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    std::vector<int> accepted;  // held open, so that no client sees its connection end
    const auto connections = [&] {
        for (int fd; (fd = accept4(server, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) accepted.push_back(fd);
        return accepted.size();
    };

    Program program({{"CUPS_SERVER", "127.0.0.1:" + std::to_string(ntohs(addr.sin_port))},
                     {"VELTRA_PROFILE", WriteProfile("Office", "LPT1;CUPS;QUEUE1;;")}},
                    std::chrono::seconds(60));
    std::string state = program.SendAndState(ToPlot + "menu 10\n");
    EXPECT_NE(state.find("Printing: false"), std::string::npos) << state;
    EXPECT_EQ(connections(), 1u) << "the first print asks the server, and its request times out";
    state = program.SendAndState("menu 10\nmenu 11\n");
    EXPECT_NE(state.find("AwaitingKey: true"), std::string::npos) << state;
    EXPECT_EQ(connections(), 1u) << "the prints right after it asked the server again";
    std::this_thread::sleep_for(std::chrono::milliseconds(5500));
    program.SendAndState("menu 10\n");
    EXPECT_EQ(connections(), 2u) << "five seconds later a print does not ask the server again";
    program.Finish();
    EXPECT_FALSE(program.TimedOut()) << program.Errors();
    EXPECT_EQ(program.ExitCode(), 0);
    for (int fd : accepted) close(fd);
    close(server);
    EXPECT_TRUE(JobCounts().empty());
}

}  // namespace
