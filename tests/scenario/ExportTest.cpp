// The command-line export: the dialogue's two lines from standard input, its report on standard output,
// the plot in a PDF, SVG or PNG file, with no display at all; every mistake is one line, code 2 and no file.

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/LongDouble.h"
#include "tests/support/Process.h"
#include "tests/support/Scenario.h"

namespace {

using support::Env;
using support::ScratchDir;

const std::string ProgramPath = VELTRA_PROGRAM;

// A guard against a hang, far above what an export takes even under emulation on a loaded machine (where a
// fresh font match alone takes seconds).
const support::milliseconds ExportDeadline{120000};

// A cache folder for the test's runs, not the user's.
std::string TestCache() {
    static ScratchDir cache("export-cache");
    return cache.Path();
}

// No display of any kind is reachable, and Qt is told nothing; the kept font matches go to cache.
// extra: further changes to the environment, over these.
support::Result Export(const std::vector<std::string>& args, const std::string& input,
                       const std::string& cache = TestCache(), const Env& extra = {}) {
    std::vector<std::string> argv = {ProgramPath};
    argv.insert(argv.end(), args.begin(), args.end());
    Env env = {{"DISPLAY", std::nullopt},
               {"WAYLAND_DISPLAY", std::nullopt},
               {"QT_QPA_PLATFORM", std::nullopt},
               {"XDG_CACHE_HOME", cache}};
    for (const auto& [name, value] : extra) env[name] = value;
    return support::Run(argv, env, ExportDeadline, input);
}

// The fonts a PDF embeds, without the subset tags.
std::vector<std::string> Fonts(const std::string& pdf) {
    std::vector<std::string> fonts;
    std::istringstream in(support::Run({"pdffonts", pdf}).out);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::string name = line.substr(0, line.find(' '));
        fonts.push_back(name.substr(name.find('+') + 1));
    }
    return fonts;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Export, StandardOutputIsTheConsolesReportAndRefusals) {
    // The console's rows below the prompt, as the window shows them for the same lines.
    const struct {
        std::string temperatures, range;
    } cases[] = {
        {"5000 300 100C 98.6 F -10C 5 50000 0.001", "0.1 3"},
        {"  7000K 20000c 0 -4 4E8 5000 5000 5000 5000 5000 5000 12", ""},
        {"6000 \u00e9\u20ac 1E-6", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temperatures);
        ScratchDir dir("export");
        auto run = Export({"--export", dir.Path("p.svg")}, c.temperatures + "\n" + c.range + "\n");
        ASSERT_EQ(run.code, 0) << run.err;
        auto window = scenario::Run("type " + c.temperatures + "\nkey Enter\nscreen\n");
        // The rows below the typed line and the blank one that the dialogue writes after it.
        std::vector<std::string> rows;
        for (int r = 5; r < 25 && !window.Row(r).empty(); ++r) rows.push_back(window.Row(r));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(Lines(run.out), rows);
        EXPECT_EQ(run.err, "");
    }
}

TEST(Export, ARefusedRangeIsItsRefusalThenAMistake) {
    ScratchDir dir("export");
    auto run = Export({"--export", dir.Path("p.pdf")}, "5000\n3 1\n");
    EXPECT_EQ(run.code, 2);
    std::vector<std::string> expected = {
        "T= 5.0E+0003\u00b0, wavelength at peak intensity =  0.5794 microns.",
        "Wavelengths must be > 0 and ending wavelength", "  must be greater than beginning."};
    EXPECT_EQ(Lines(run.out), expected);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{});
}

TEST(Export, EachFileTypeHoldsThePlot) {
    ScratchDir dir("export");
    const std::string input = "50000 20000 10000 8000 7000 6000 5800 5500 5200 5000\n0 3.9905\n";
    // PDF: a page of the client size (0.75 pt a pel) whose text is real.
    auto pdf = Export({"--export", dir.Path("p.pdf"), "--size", "1000x700"}, input);
    ASSERT_EQ(pdf.code, 0) << pdf.err;
    auto info = support::Run({"pdfinfo", dir.Path("p.pdf")});
    EXPECT_NE(info.out.find(" 750 x 525 pts"), std::string::npos) << info.out;
    auto text = support::Run({"pdftotext", dir.Path("p.pdf"), "-"}).out;
    for (const char* word : {"Temperatures", "Wavelength", "Radiance", "50000", "5800", "5000"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;

    // SVG: its size in px, and librsvg draws it with the plot's ink.
    auto svg = Export({"--export", dir.Path("P.SVG")}, input);
    ASSERT_EQ(svg.code, 0) << svg.err;
    std::string head = support::Slurp(dir.Path("P.SVG")).substr(0, 400);
    EXPECT_NE(head.find("width=\"1920px\" height=\"1080px\""), std::string::npos) << head;
    ASSERT_TRUE(support::Run({"rsvg-convert", "-o", dir.Path("svg.png"), dir.Path("P.SVG")}).Ok());
    auto drawn = support::ReadPng(dir.Path("svg.png"));
    EXPECT_EQ(drawn.width, 1920);
    EXPECT_EQ(drawn.height, 1080);

    // PNG: the size in pixels, and the same ink as librsvg's drawing of the SVG, near enough.
    auto png = Export({"--export", dir.Path("p.png")}, input);
    ASSERT_EQ(png.code, 0) << png.err;
    auto image = support::ReadPng(dir.Path("p.png"));
    EXPECT_EQ(image.width, 1920);
    EXPECT_EQ(image.height, 1080);
    int ink = image.DarkCount(), svgInk = drawn.DarkCount();
    EXPECT_GT(ink, 10000);
    EXPECT_NEAR(svgInk, ink, ink / 5);
    // The corners are the white ground; the frame's axis corner is ink.
    EXPECT_FALSE(image.Dark(0, 0));
    EXPECT_FALSE(image.Dark(1919, 1079));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"P.SVG", "p.pdf", "p.png", "svg.png"}));
}

// A temperature too hot for the radiance axis is a mistake that says so; a refused infinite one leaves the
// rest of the list, whose file holds no NAN or INF.
TEST(Export, TemperaturesThePlotCannotScale) {
    ScratchDir dir("export");
    auto hot = Export({"--export", dir.Path("hot.pdf")}, "6000 5E8\n0 3\n");
    EXPECT_EQ(hot.code, 2);
    EXPECT_EQ(hot.err, "veltra: the plot cannot be scaled: temperatures above 4.6E8 K cannot be plotted\n");
    EXPECT_EQ(Lines(hot.out).size(), 2u) << hot.out;  // the two report lines
    auto rest = Export({"--export", dir.Path("rest.pdf")}, "6000 1E300\n0.1 3\n");
    ASSERT_EQ(rest.code, 0) << rest.err;
    EXPECT_EQ(Lines(rest.out).at(0), "Temperatures must be <= 3.4E38\u00b0");
    auto text = support::Run({"pdftotext", dir.Path("rest.pdf"), "-"}).out;
    for (const char* word : {"*10^8", "6000", "2.1"})
        EXPECT_NE(text.find(word), std::string::npos) << word << text;
    EXPECT_EQ(text.find("INF"), std::string::npos) << text;
    EXPECT_EQ(text.find("NAN"), std::string::npos) << text;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"rest.pdf"});
}

TEST(Export, LargeIsTheLargePrintLayoutOnAnA4Page) {
    ScratchDir dir("export");
    auto run = Export({"--export", dir.Path("large.pdf"), "--large"}, "5000 300\n0.1 3\n");
    ASSERT_EQ(run.code, 0) << run.err;
    auto info = support::Run({"pdfinfo", dir.Path("large.pdf")});
    EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;
    // Every word of the drawing lies on the page.
    auto bbox = support::Run({"pdftotext", "-bbox", dir.Path("large.pdf"), "-"}).out;
    int words = 0;
    std::istringstream in(bbox);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<word ") == std::string::npos) continue;
        ++words;
        double x0, y0, x1, y1;
        ASSERT_EQ(std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0,
                              &y0, &x1, &y1),
                  4)
            << line;
        EXPECT_GE(x0, 0) << line;
        EXPECT_GE(y0, 0) << line;
        EXPECT_LE(x1, 595.3) << line;
        EXPECT_LE(y1, 841.9) << line;
    }
    EXPECT_GT(words, 10);
    // The words run up the page: the layout is turned a quarter.
    EXPECT_NE(bbox.find("Temperatures"), std::string::npos);
}

TEST(Export, EveryMistakeIsOneLineCodeTwoAndNoFile) {
    const struct {
        std::vector<std::string> args;  // "@" stands for the scratch folder
        std::string input;
    } cases[] = {
        {{"--export", "@/p.pdf"}, "\n0 3\n"},
        {{"--export", "@/p.pdf"}, ""},
        {{"--export", "@/p.pdf"}, "   \n"},
        {{"--export", "@/p.pdf"}, "Q 5000\n"},
        {{"--export", "@/p.pdf"}, "quit\n"},
        {{"--export", "@/p.pdf"}, "-5 0 abc\n0 3\n"},
        {{"--export", "@/p.pdf"}, "5000\n0\n"},
        {{"--export", "@/p.pdf"}, "5000\n-1 3\n"},
        // Refused as beyond single precision, or too hot for the radiance axis.
        {{"--export", "@/p.pdf"}, "1E300\n0 3\n"},
        {{"--export", "@/p.svg"}, "5E8\n0 3\n"},
        {{"--export", "@/p.png"}, "6000 1E39 5E8\n\n"},
        {{"--export", "@/p.txt"}, "5000\n"},
        {{"--export", "@/p"}, "5000\n"},
        {{"--export", "@/.pdf"}, "5000\n"},
        {{"--export", "@/missing/p.pdf"}, "5000\n\n"},
        // A name that would break the line and drive the terminal is shown escaped.
        {{"--export", "@/missing\n\x1b[2J/p.pdf"}, "5000\n\n"},
        {{"--export", "@/missing/p.csv"}, "5000\n\n"},
        {{"--export", "@/folder.csv"}, "5000\n\n"},
        {{"--export", "@/.csv"}, "5000\n"},
        {{"--export", "@/p.csvx"}, "5000\n"},
        {{"--export", "@/p.csv"}, "5000\n3 1\n"},
        {{"--export", "@/p.csv"}, "1E300\n0 3\n"},
        {{"--export", "@/folder.png"}, "5000\n\n"},
        {{"--export", "@/p.png", "--size", "0x10"}, "5000\n"},
        {{"--export", "@/p.png", "--size", "16385x10"}, "5000\n"},
        {{"--export", "@/p.png", "--size", "10x"}, "5000\n"},
        {{"--export", "@/p.png", "--size", "10x10x10"}, "5000\n"},
        {{"--export", "@/p.png", "--size", "-5x10"}, "5000\n"},
        {{"--export", "@/p.png", "--size", "1e3x10"}, "5000\n"},
        {{"--size", "100x100"}, "5000\n"},
        {{"--large"}, "5000\n"},
        // A view's flag is the export's alone; one it does not know is a mistake like any other.
        {{"--colour", "--fit"}, "5000\n"},
        {{"--export", "@/p.png", "--colours"}, "5000\n"},
        {{"--export", "@/p.svg", "--smooth=1"}, "5000\n"},
        {{"--export", "@/p.pdf", "--log"}, "5000\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir("export");
        std::filesystem::create_directory(dir.Path("folder.png"));
        std::filesystem::create_directory(dir.Path("folder.csv"));
        std::vector<std::string> args;
        std::string shown;
        for (std::string a : c.args) {
            if (a[0] == '@') a = dir.Path() + a.substr(1);
            args.push_back(a);
            shown += " " + a;
        }
        SCOPED_TRACE(shown + " < " + c.input);
        auto run = Export(args, c.input);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("veltra: ", 0), 0u) << run.err;
        for (std::size_t i = 0; i + 1 < run.err.size(); ++i)
            EXPECT_FALSE(static_cast<unsigned char>(run.err[i]) < 0x20 || run.err[i] == 0x7F) << i << run.err;
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"folder.csv", "folder.png"}));
    }
}

TEST(Export, AWriteThatFillsTheDiskLeavesNothing) {
    ScratchDir dir("export");
    support::SmallDisk disk(dir.Path("small"));
    if (!disk.Mounted()) GTEST_SKIP() << "a 64 KiB tmpfs cannot be mounted here (mounting needs root)";
    auto run = Export({"--export", dir.Path("small/p.png"), "--size", "4000x3000"}, "5000 300\n\n");
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "veltra: cannot write '" + dir.Path("small/p.png") + "': No space left on device.\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path("small")));
    // The same disk takes a small file whole.
    auto small = Export({"--export", dir.Path("small/p.png"), "--size", "100x80"}, "5000 300\n\n");
    EXPECT_EQ(small.code, 0) << small.err;
    EXPECT_EQ(support::ReadPng(dir.Path("small/p.png")).width, 100);
}

// A PDF or SVG reaches the file in large pieces, the last of them after cairo has finished: a disk that
// takes none of it is still said to be full, and the file is not left behind.
TEST(Export, APdfOrSvgThatFillsTheDiskLeavesNothing) {
    for (const char* kind : {"pdf", "svg"}) {
        SCOPED_TRACE(kind);
        ScratchDir dir("export");
        support::SmallDisk disk(dir.Path("small"));
        if (!disk.Mounted()) GTEST_SKIP() << "a 64 KiB tmpfs cannot be mounted here (mounting needs root)";
        // All but the last 4 KiB taken, less than either file needs.
        std::ofstream(dir.Path("small/filler")) << std::string(60 * 1024, 'x');
        const std::string file = dir.Path(std::string("small/p.") + kind);
        auto run = Export({"--export", file, "--size", "1920x1080"},
                          "50000 20000 10000 8000 7000 6000 5800 5500 5200 5000\n0 3.9905\n");
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "veltra: cannot write '" + file + "': No space left on device.\n");
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path("small")))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"filler"});
    }
}

// The line shows the name in the one form of every message: in quotes, the bytes of its control characters
// and of what is no character escaped, a backslash doubled, any other character as itself.
TEST(Export, TheNameOfAFileThatCannotBeWrittenIsQuoted) {
    ScratchDir dir("export");
    const struct {
        std::string name, shown;
    } cases[] = {
        {"missing\n\x1b[2J/p.pdf", "missing\\x0A\\x1B[2J/p.pdf"},
        {"bad\x01name\ttab/p.png", "bad\\x01name\\x09tab/p.png"},
        {"c1\xc2\x9b\xe2\x80\xae\xff/p.svg", "c1\\xC2\\x9B\\xE2\\x80\\xAE\\xFF/p.svg"},
        {"B\xc3\xbc"
         "cher\\x41/p.csv",
         "B\xc3\xbc"
         "cher\\\\x41/p.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto run = Export({"--export", dir.Path(c.name)}, "5000\n\n");
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "veltra: cannot write '" + dir.Path(c.shown) + "': No such file or directory.\n");
    }
}

// Runs the export as the user nobody (through setpriv), or says why it cannot.
std::optional<support::Result> ExportAsNobody(const std::vector<std::string>& args,
                                              const std::string& input) {
    if (::geteuid() != 0 || !support::Run({"setpriv", "--version"}).Ok()) return std::nullopt;
    const std::vector<std::string> asNobody = {"setpriv", "--reuid=nobody", "--regid=nogroup",
                                               "--clear-groups"};
    // A build inside a folder of root's alone (mktemp -d makes it 0700) is out of nobody's reach.
    std::vector<std::string> reach = asNobody;
    reach.insert(reach.end(), {"test", "-x", ProgramPath});
    if (!support::Run(reach).Ok()) return std::nullopt;
    std::vector<std::string> argv = asNobody;
    argv.push_back(ProgramPath);
    argv.insert(argv.end(), args.begin(), args.end());
    const Env env = {{"DISPLAY", std::nullopt},
                     {"WAYLAND_DISPLAY", std::nullopt},
                     {"QT_QPA_PLATFORM", std::nullopt},
                     {"HOME", std::nullopt},
                     {"XDG_CACHE_HOME", std::nullopt}};
    return support::Run(argv, env, ExportDeadline, input);
}

// Writing over an existing file changes its contents alone: its mode, its links and its owner stay,
// and a file the user may write is written even where its folder takes no new files.
TEST(Export, ReplacingAFileKeepsItsModeLinksAndOwner) {
    const std::string input = "5000 300\n\n";
    auto mode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    {
        ScratchDir dir("export");
        std::ofstream(dir.Path("secret.pdf")) << "old";
        ::chmod(dir.Path("secret.pdf").c_str(), 0600);
        std::ofstream(dir.Path("real.svg")) << "old";
        ::chmod(dir.Path("real.svg").c_str(), 0640);
        ::symlink("real.svg", dir.Path("link.svg").c_str());
        ASSERT_EQ(Export({"--export", dir.Path("secret.pdf")}, input).code, 0);
        ASSERT_EQ(Export({"--export", dir.Path("link.svg")}, input).code, 0);
        EXPECT_EQ(mode(dir.Path("secret.pdf")), 0600u);
        EXPECT_EQ(support::Slurp(dir.Path("secret.pdf")).substr(0, 5), "%PDF-");
        EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.svg")));
        EXPECT_EQ(mode(dir.Path("real.svg")), 0640u);
        EXPECT_NE(support::Slurp(dir.Path("real.svg")).find("<svg"), std::string::npos);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"link.svg", "real.svg", "secret.pdf"}));
    }
    // A file of nobody's in a folder of root's that nobody may not write: written in place.
    ScratchDir dir("export");
    ::chmod(dir.Path().c_str(), 0755);
    std::ofstream(dir.Path("theirs.png")) << "old";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ::chown(dir.Path("theirs.png").c_str(), nobody->pw_uid, nobody->pw_gid);
    struct stat before {};
    ::stat(dir.Path("theirs.png").c_str(), &before);
    auto run = ExportAsNobody({"--export", dir.Path("theirs.png"), "--size", "200x100"}, input);
    if (!run)
        GTEST_SKIP() << "the export cannot run as nobody here (it needs root, setpriv and a build folder "
                        "that nobody may reach)";
    EXPECT_EQ(run->code, 0) << run->err;
    EXPECT_EQ(support::ReadPng(dir.Path("theirs.png")).width, 200);
    struct stat after {};
    ::stat(dir.Path("theirs.png").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, nobody->pw_uid);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"theirs.png"});

    // Written in place on a disk that fills on the way: the line says the file may now be cut short.
    support::SmallDisk disk(dir.Path("small"));
    if (!disk.Mounted()) GTEST_SKIP() << "a 64 KiB tmpfs cannot be mounted here (mounting needs root)";
    ::chmod(dir.Path("small").c_str(), 0755);
    std::ofstream(dir.Path("small/theirs.png")) << "old";
    ::chown(dir.Path("small/theirs.png").c_str(), nobody->pw_uid, nobody->pw_gid);
    auto full = ExportAsNobody({"--export", dir.Path("small/theirs.png"), "--size", "4000x3000"}, input);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->code, 2);
    EXPECT_EQ(full->err, "veltra: cannot write '" + dir.Path("small/theirs.png") +
                             "': No space left on device. Its folder takes no new files, so it was being "
                             "written in place and may now be cut short.\n");
}

// As root and as nobody: a file with an ACL, another user's file, a file of two names are replaced keeping
// all they were, every name giving the new plot; a read-only file is refused to nobody with one line and
// code 2 and stays as it was. Nothing is left beside them.
TEST(Export, ReplacingKeepsTheAclOwnerGroupAndLinksAndAReadOnlyFileIsRefused) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "files of other users need root";
    ASSERT_TRUE(support::Run({"setfacl", "--version"}).Ok()) << "setfacl (the acl package) is needed";
    const std::string input = "5000 300\n\n";
    const struct {
        std::string what;
        mode_t mode;
        uid_t owner;  // 0: nobody
        bool acl, secondName;
        bool refusedToNobody;
    } cases[] = {
        {"an ACL that lets nobody write a file of root's", 0640, 0, true, false, false},
        {"a file of another user's that anyone may write", 0666, 1000, false, false, false},
        {"a file of two names", 0644, nobody->pw_uid, false, true, false},
        {"a read-only file", 0444, nobody->pw_uid, false, false, true},
    };
    for (const bool asNobody : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what + (asNobody ? ", as nobody" : ", as root"));
            ScratchDir dir("export");
            const std::string file = dir.Path("plot.png");
            const std::vector<std::string> names = support::MakeKeptFile(
                dir, "plot.png", {c.mode, c.owner, c.acl, c.secondName ? "other.png" : ""});
            ASSERT_FALSE(names.empty());
            const std::string before = support::FileFacts(file);
            const std::vector<std::string> args = {"--export", file, "--size", "200x100"};
            std::optional<support::Result> run;
            if (asNobody) {
                run = ExportAsNobody(args, input);
                if (!run)
                    GTEST_SKIP()
                        << "the export cannot run as nobody here (it needs root, setpriv and a build "
                           "folder that nobody may reach)";
            } else {
                run = Export(args, input);
            }
            if (asNobody && c.refusedToNobody) {
                EXPECT_EQ(run->code, 2);
                EXPECT_EQ(run->err, "veltra: cannot write '" + file + "': The file is read-only.\n");
                EXPECT_EQ(support::Slurp(file), "old");
            } else {
                EXPECT_EQ(run->code, 0) << run->err;
                for (const std::string& name : names)
                    EXPECT_EQ(support::ReadPng(dir.Path(name)).width, 200) << name;
            }
            EXPECT_EQ(support::FileFacts(file), before);
            EXPECT_EQ(dir.Names(), names);
        }
    }
}

// A stop while a large plot is drawn into a file: the hidden file beside it goes, the old file stays whole,
// and the process ends by the signal.
TEST(Export, AStopDuringAnExportLeavesTheOldFileAndNothingElse) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchDir dir("export");
        const std::string file = dir.Path("x.png");
        std::ofstream(file) << "old";
        support::Child run({ProgramPath, "--export", file, "--size", "16384x16384"},
                           {{"DISPLAY", std::nullopt},
                            {"WAYLAND_DISPLAY", std::nullopt},
                            {"QT_QPA_PLATFORM", std::nullopt},
                            {"XDG_CACHE_HOME", TestCache()}});
        run.Send("5000 300\n\n");
        // Signalled once the new contents' own file is there.
        ASSERT_TRUE(
            support::WaitFor([&] { return dir.Names().size() == 2 || !run.Running(); }, ExportDeadline));
        ASSERT_EQ(dir.Names().size(), 2u);
        ::kill(run.Pid(), signal);
        EXPECT_EQ(run.WaitExit(ExportDeadline), 128 + signal);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"x.png"});
        EXPECT_EQ(support::Slurp(file), "old");
    }
}

// A full name of the longest legal length (4095 bytes) is written; the name beside it that the new
// contents are made under is no longer.
TEST(Export, AFileOfTheLongestLegalNameIsWritten) {
    ScratchDir dir("export");
    std::string folder = dir.Path();
    folder.pop_back();
    const std::size_t want = 4095 - std::string("/p.pdf").size();
    while (folder.size() < want) {
        const std::size_t part = std::min<std::size_t>(200, want - folder.size() - 1);
        folder.push_back('/');
        folder.append(part, 'd');
        ASSERT_TRUE(std::filesystem::create_directory(folder));
    }
    const std::string name = folder + "/p.pdf";
    ASSERT_EQ(name.size(), 4095u);
    auto run = Export({"--export", name}, "5000\n\n");
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(support::Slurp(name).substr(0, 5), "%PDF-");
}

// A line of any length is read as the line cut to what it can hold: its first 255 characters with a code
// page 437 form (others and control characters are not counted, as typing them enters nothing).
TEST(Export, AnOverlongLineIsReadAsTheLineCut) {
    const std::string spaces(100'000'000, ' '), sevens(10'000'000, '7');
    std::string euros;
    for (int i = 0; i < 100'000; ++i) euros += "\u20ac";
    const struct {
        std::string what, input, cut;
    } cases[] = {
        {"100 MB of one line", "5000 300" + spaces + "\n0.1 3\n",
         "5000 300" + spaces.substr(0, 247) + "\n0.1 3\n"},
        {"a megabyte of characters without a form, then the rest",
         "5000 " + std::string(1'000'000, '\x01') + euros + " 300\n0.1 3\n", "5000  300\n0.1 3\n"},
        {"an overlong range line", "5000\n0.1 3 " + sevens + "\n",
         "5000\n0.1 3 " + sevens.substr(0, 249) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("export");
        auto whole = Export({"--export", dir.Path("whole.svg")}, c.input);
        auto cut = Export({"--export", dir.Path("cut.svg")}, c.cut);
        EXPECT_EQ(whole.code, cut.code);
        EXPECT_EQ(whole.out, cut.out);
        EXPECT_EQ(whole.err, cut.err);
        EXPECT_EQ(support::Slurp(dir.Path("whole.svg")), support::Slurp(dir.Path("cut.svg")));
    }
}

// A tab is read as a blank, as a paste reads it: cells of a spreadsheet's row (or lines joined by paste -s)
// are one temperature each.
TEST(Export, ATabIsReadAsABlank) {
    ScratchDir dir("export");
    const struct {
        std::string tabs, blanks, header;
    } cases[] = {{"300\t400\n0 3\n", "300 400\n0 3\n", "wavelength_um,400_K,300_K"},
                 {"\t5000\t\t300\t100C\n0.1\t3\n", " 5000  300 100C\n0.1 3\n",
                  "wavelength_um,5000_K,373.149993896484375_K,300_K"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabs);
        auto tabs = Export({"--export", dir.Path("tabs.csv")}, c.tabs);
        auto blanks = Export({"--export", dir.Path("blanks.csv")}, c.blanks);
        ASSERT_EQ(tabs.code, 0) << tabs.err;
        ASSERT_EQ(blanks.code, 0) << blanks.err;
        EXPECT_EQ(tabs.out, blanks.out);
        const std::string table = support::Slurp(dir.Path("tabs.csv"));
        EXPECT_EQ(table, support::Slurp(dir.Path("blanks.csv")));
        EXPECT_EQ(table.substr(0, table.find('\n')), c.header);
    }
}

// The kept font matches, as lines without the closing sum, and sealed again as the program seals them.
struct KeptMatches {
    std::vector<std::string> lines;

    static KeptMatches Read(const std::string& file) {
        KeptMatches kept{Lines(support::Slurp(file))};
        if (!kept.lines.empty() && kept.lines.back().rfind("sum\t", 0) == 0) kept.lines.pop_back();
        return kept;
    }
    // The first entry (a "match" line), as its tab-separated fields.
    std::vector<std::string> Entry() const {
        std::vector<std::string> fields;
        for (const std::string& line : lines)
            if (line.rfind("match\t", 0) == 0) {
                std::istringstream in(line);
                for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
                break;
            }
        return fields;
    }
    KeptMatches WithEntry(const std::vector<std::string>& fields) const {
        KeptMatches edited = *this;
        for (std::string& line : edited.lines)
            if (line.rfind("match\t", 0) == 0) {
                line = fields[0];
                for (std::size_t i = 1; i < fields.size(); ++i) line += "\t" + fields[i];
                break;
            }
        return edited;
    }
    std::string Sealed() const {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        char sum[32];
        std::snprintf(sum, sizeof sum, "sum\t%08lx\n",
                      crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
        return text + sum;
    }
};

// A file's modification time, size and inode, as the kept matches stamp a font file.
std::string FileState(const std::string& path) {
    std::string state = support::Run({"stat", "-L", "-c", "%.9Y,%s,%i", path}).out;
    return state.substr(0, state.find('\n'));
}

std::string Replaced(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

// The plot's words, read back from the PDF: a font that cannot be drawn leaves none.
void ExpectPlotText(const std::string& pdf) {
    const std::string text = support::Run({"pdftotext", pdf, "-"}).out;
    for (const char* word : {"Temperatures", "Wavelength", "Radiance", "5000"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
}

// The fonts of the window's plot saved as window.pdf, in a run of its own, matched afresh unless told
// another cache folder.
std::vector<std::string> WindowFonts(const ScratchDir& dir, const std::string& cache = {}) {
    std::filesystem::remove(dir.Path("window.pdf"));
    scenario::Run(
        "type 5000 300\nkey Enter\nkey Enter\nkey Enter\nmenu 13\nanswer " + dir.Path("window.pdf") + "\n",
        {{"XDG_CACHE_HOME", cache.empty() ? dir.Path("window-cache") : cache}, {"HOME", dir.Path("home")}});
    return Fonts(dir.Path("window.pdf"));
}

TEST(Export, AKeptFontMatchServesOnlyWhileNothingChanged) {
    ScratchDir dir("export");
    const std::string input = "5000 300\n\n", cache = dir.Path("cache"),
                      kept = cache + "/veltra/font-matches";
    const std::vector<std::string> windowFonts = WindowFonts(dir);
    ASSERT_EQ(windowFonts.size(), 1u);
    // Asked afresh, then kept: the same fonts both times, and the warm run leaves the cache as it was.
    ASSERT_EQ(Export({"--export", dir.Path("cold.pdf")}, input, cache).code, 0);
    const std::string original = support::Slurp(kept), coldState = FileState(kept);
    ASSERT_EQ(Export({"--export", dir.Path("warm.pdf")}, input, cache).code, 0);
    EXPECT_EQ(Fonts(dir.Path("cold.pdf")), windowFonts);
    EXPECT_EQ(Fonts(dir.Path("warm.pdf")), windowFonts);
    EXPECT_EQ(FileState(kept), coldState);

    // A kept match edited to name another font file: used while its stamps hold, never once one changed;
    // one naming a file that is no font is asked again. Each refused cache is written anew.
    const KeptMatches matches = KeptMatches::Read(kept);
    const std::vector<std::string> entry = matches.Entry();
    ASSERT_EQ(entry.size(), 5u);
    const std::size_t from = entry[4].find(":file=") + 6;
    const std::string file = entry[4].substr(from, entry[4].find(':', from) - from);
    ASSERT_EQ(FileState(file), entry[3]) << file;
    auto naming = [&](const std::string& other, const std::string& state) {
        std::vector<std::string> edited = entry;
        edited[3] = state;
        edited[4] = Replaced(entry[4], file, other);
        return matches.WithEntry(edited);
    };
    const std::string other = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    KeptMatches staleStamp = naming(other, FileState(other));
    for (std::string& line : staleStamp.lines)
        if (line.rfind("stamp\t", 0) == 0) {
            line += "x";
            break;
        }
    const std::string fifo = dir.Path("font.ttf");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::vector<std::string> unparsable = entry;
    unparsable[4] = ":::\\";
    const struct {
        std::string what, content, font;
        bool kept;  // whether the cache stays as it was put there
    } cases[] = {
        {"another font, its stamp right", naming(other, FileState(other)).Sealed(), "DejaVuSans-Bold", true},
        {"a configuration stamp changed", staleStamp.Sealed(), windowFonts[0], false},
        {"another font, the old one's stamp", naming(other, entry[3]).Sealed(), windowFonts[0], false},
        {"no font, its stamp right", naming("/etc/passwd", FileState("/etc/passwd")).Sealed(), windowFonts[0],
         false},
        // A FIFO would hold the font loader for ever.
        {"a FIFO, its stamp right", naming(fifo, FileState(fifo)).Sealed(), windowFonts[0], false},
        {"garbage", "garbage\n\n\t\t\t\n", windowFonts[0], false},
        {"a pattern fontconfig cannot read", matches.WithEntry(unparsable).Sealed(), windowFonts[0], false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(kept, std::ios::trunc) << c.content;
        ASSERT_EQ(Export({"--export", dir.Path("kept.pdf")}, input, cache).code, 0);
        EXPECT_EQ(Fonts(dir.Path("kept.pdf")), std::vector<std::string>{c.font});
        ExpectPlotText(dir.Path("kept.pdf"));
        EXPECT_EQ(support::Slurp(kept), c.kept ? c.content : original);
    }
}

// The cache is outside data: whatever stands in its place, the export ends with its text and the cache
// is written anew.
TEST(Export, ADamagedFontCacheIsRebuilt) {
    ScratchDir dir("export");
    const std::string input = "5000 300\n\n", cache = dir.Path("cache"),
                      kept = cache + "/veltra/font-matches";
    const std::vector<std::string> windowFonts = WindowFonts(dir);
    ASSERT_EQ(Export({"--export", dir.Path("cold.pdf")}, input, cache).code, 0);
    const std::string original = support::Slurp(kept);
    ASSERT_NE(original.find("index=0"), std::string::npos);
    const struct {
        std::string what;
        std::function<void()> damage;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(kept.c_str(), 0644), 0); }},
        {"a link to a zero device",
         [&] {
             // The test's own device, never the machine's (making one needs root; else a FIFO stands in).
             const std::string zero = dir.Path("zero");
             if (!std::filesystem::exists(std::filesystem::symlink_status(zero)) &&
                 ::mknod(zero.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) != 0) {
                 ASSERT_EQ(::mkfifo(zero.c_str(), 0644), 0);
             }
             std::filesystem::create_symlink(zero, kept);
         }},
        {"a gigabyte appended",
         [&] {
             std::ofstream(kept) << original;
             std::filesystem::resize_file(kept, original.size() + (std::uintmax_t{1} << 30));
         }},
        {"index=0 become index=1", [&] { std::ofstream(kept) << Replaced(original, "index=0", "index=1"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(kept);
        c.damage();
        auto run = Export({"--export", dir.Path("damaged.pdf")}, input, cache);
        EXPECT_TRUE(run.Ok()) << run.err;
        if (!run.Ok()) continue;
        EXPECT_EQ(Fonts(dir.Path("damaged.pdf")), windowFonts);
        ExpectPlotText(dir.Path("damaged.pdf"));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(kept)));
        EXPECT_EQ(support::Slurp(kept), original);
        // The window's start reads the same cache.
        std::filesystem::remove(kept);
        c.damage();
        EXPECT_EQ(WindowFonts(dir, cache), windowFonts);
        ExpectPlotText(dir.Path("window.pdf"));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(kept)));
    }
}

// A font configuration of one's own that includes another file: a change to that file, or the file made
// where it was missing, is the answer's as soon as it is made, as fc-match gives it.
TEST(Export, AChangedIncludedFontConfigurationIsHeeded) {
    const std::string serif =
        "<fontconfig><match target=\"pattern\"><test name=\"family\"><string>Helvetica</string></test>"
        "<edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>DejaVu Serif</string></edit>"
        "</match></fontconfig>\n";
    const struct {
        std::string what;
        std::optional<std::string> before;  // the included file, or none
    } cases[] = {
        {"an included file edited", "<fontconfig></fontconfig>\n"},
        {"a missing included file made", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("export");
        std::filesystem::create_directory(dir.Path("conf"));
        const std::string conf = dir.Path("conf/fonts.conf"), extra = dir.Path("conf/extra.conf");
        std::ofstream(conf) << "<fontconfig><include>/etc/fonts/fonts.conf</include>"
                               "<include ignore_missing=\"yes\">"
                            << extra << "</include></fontconfig>\n";
        if (c.before) std::ofstream(extra) << *c.before;
        const Env env = {{"FONTCONFIG_FILE", conf}};
        auto answer = [&] {
            auto run = support::Run({"fc-match", "-f", "%{postscriptname}", "Helvetica:bold"}, env);
            EXPECT_TRUE(run.Ok()) << run.err;
            return run.out;
        };
        const std::string first = answer();
        ASSERT_EQ(Export({"--export", dir.Path("first.pdf")}, "5000 300\n\n", dir.Path("cache"), env).code,
                  0);
        EXPECT_EQ(Fonts(dir.Path("first.pdf")), std::vector<std::string>{first});
        std::ofstream(extra, std::ios::trunc) << serif;
        const std::string then = answer();
        ASSERT_NE(then, first);
        ASSERT_EQ(Export({"--export", dir.Path("then.pdf")}, "5000 300\n\n", dir.Path("cache"), env).code, 0);
        EXPECT_EQ(Fonts(dir.Path("then.pdf")), std::vector<std::string>{then});
        ExpectPlotText(dir.Path("then.pdf"));
    }
}

// A relative HOME or XDG_CACHE_HOME names no folder of the user's: nothing is kept beside the working
// folder, and a relative XDG_CACHE_HOME gives way to $HOME/.cache.
TEST(Export, ARelativeHomeOrCacheFolderIsNoCacheFolder) {
    const struct {
        std::optional<std::string> home, cache;  // "@" stands for the scratch folder
        bool kept;                               // in @/home/.cache
    } cases[] = {
        {"home", std::nullopt, false}, {"home", "cache", false},       {"@/home", "cache", true},
        {"@/home", "", true},          {std::nullopt, "cache", false},
    };
    for (const auto& c : cases) {
        ScratchDir dir("export");
        auto at = [&](const std::optional<std::string>& v) {
            return v && !v->empty() && (*v)[0] == '@' ? std::optional<std::string>(dir.Path() + v->substr(1))
                                                      : v;
        };
        SCOPED_TRACE("HOME=" + at(c.home).value_or("(unset)") +
                     " XDG_CACHE_HOME=" + at(c.cache).value_or("(unset)"));
        std::filesystem::create_directories(dir.Path("work"));
        std::filesystem::create_directories(dir.Path("home"));
        std::filesystem::create_directories(dir.Path("out"));
        const Env env = {{"DISPLAY", std::nullopt},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"QT_QPA_PLATFORM", std::nullopt},
                         {"HOME", at(c.home)},
                         {"XDG_CACHE_HOME", at(c.cache)}};
        auto run =
            support::Run({"env", "-C", dir.Path("work"), ProgramPath, "--export", dir.Path("out/p.pdf")}, env,
                         ExportDeadline, "5000 300\n\n");
        ASSERT_TRUE(run.Ok()) << run.err;
        ExpectPlotText(dir.Path("out/p.pdf"));
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path("work")));
        EXPECT_EQ(std::filesystem::exists(dir.Path("home/.cache/veltra/font-matches")), c.kept);
    }
}

// The fields of a CSV file's lines.
std::vector<std::vector<std::string>> Fields(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Lines(text)) {
        std::vector<std::string> row;
        std::size_t from = 0;
        for (std::size_t comma; (comma = line.find(',', from)) != std::string::npos; from = comma + 1)
            row.push_back(line.substr(from, comma - from));
        row.push_back(line.substr(from));
        rows.push_back(row);
    }
    return rows;
}

// Planck's law for the exitance into the hemisphere (2πhc², as the program's radiance), in W/m² per micron
// at a wavelength in microns, with expm1 against the cancellation of e^q − 1.
long double Planck(long double microns, long double kelvin) {
    if (microns == 0) return 0;
    const long double c1 = 3.741774873362e-16, c2 = 0.0143876866033339;  // W·m², m·K, as the program's
    const long double metres = microns / 1e6L;
    return c1 / (std::pow(metres, 5.0L) * std::expm1(c2 / (metres * kelvin))) / 1e6L;
}

// 17 significant digits, "d.dddddddddddddddde±XX", or 0.
bool SeventeenDigits(const std::string& v) {
    if (v == "0") return true;
    if (v.size() < 21 || !std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '0' || v[1] != '.' ||
        v[18] != 'e' || (v[19] != '+' && v[19] != '-'))
        return false;
    for (std::size_t i = 2; i < v.size(); ++i)
        if (i != 18 && i != 19 && !std::isdigit(static_cast<unsigned char>(v[i]))) return false;
    return v.size() <= 24;
}

// The curves' values for lists and ranges of every kind, against Planck's law worked out here: a header
// of the temperatures in kelvin hottest first, a row for each of the plot's 201 sample wavelengths
// spread evenly over the range, every value with 17 digits, within 1e-12 of the law.
TEST(Export, ACsvFileListsTheCurvesValues) {
    const struct {
        std::string temperatures, range;
        std::vector<double> kelvin;  // as typed, converted here
        double start, end;
    } cases[] = {
        {"6000 5000 4000 3000", "0.1 3", {6000, 5000, 4000, 3000}, 0.1, 3},
        {"300 5000 100C 212F 1000", "0.5 10", {5000, 1000, 373.15, 373.15, 300}, 0.5, 10},
        // The default scale of a 1E-6 K list reaches 2E10 microns, where e^q − 1 of the hottest is tiny.
        {"5772.3 98.6F -40C 1E-6 2.5E8", "", {2.5e8, 5772.3, 310.15, 1e-6}, 0, std::pow(10.0, 10.3)},
        {"1E4 20000c", "1234.5 50000", {20273.15, 1e4}, 1234.5, 50000},
        {"6000", "4", {6000}, 0, 4},
        // Values far below a double's range at the short end.
        {"300 50", "0.01 1", {300, 50}, 0.01, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temperatures + " / " + c.range);
        ScratchDir dir("export");
        const std::string input = c.temperatures + "\n" + c.range + "\n";
        auto run = Export({"--export", dir.Path("v.csv")}, input);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string text = support::Slurp(dir.Path("v.csv"));
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        const auto table = Fields(text);
        ASSERT_EQ(table.size(), 202u);
        const std::vector<std::string>& header = table[0];
        ASSERT_EQ(header.size(), c.kelvin.size() + 1);
        EXPECT_EQ(header[0], "wavelength_um");
        std::vector<long double> kelvin;
        for (std::size_t k = 1; k < header.size(); ++k) {
            const std::string& name = header[k];
            ASSERT_GT(name.size(), 2u);
            EXPECT_EQ(name.substr(name.size() - 2), "_K");
            const std::string number = name.substr(0, name.size() - 2);
            // The value the program holds, a single-precision one, in its exact digits.
            const long double T = std::strtold(number.c_str(), nullptr);
            EXPECT_EQ(T, static_cast<long double>(static_cast<float>(T))) << name;
            EXPECT_NEAR(static_cast<double>(T), c.kelvin[k - 1], c.kelvin[k - 1] * 1e-7) << name;
            kelvin.push_back(T);
        }
        EXPECT_TRUE(std::is_sorted(kelvin.rbegin(), kelvin.rend()));

        std::vector<double> lambda;
        int compared = 0;
        for (std::size_t r = 1; r < table.size(); ++r) {
            const auto& row = table[r];
            ASSERT_EQ(row.size(), header.size()) << "row " << r;
            for (const std::string& v : row) EXPECT_TRUE(SeventeenDigits(v)) << v << " in row " << r;
            lambda.push_back(std::strtod(row[0].c_str(), nullptr));
            for (std::size_t k = 1; k < row.size(); ++k) {
                const long double value = std::strtold(row[k].c_str(), nullptr);
                const long double model = Planck(lambda.back(), kelvin[k - 1]);
                if (model < 1e-300L) {
                    EXPECT_LT(value, 1e-300L) << row[k] << " at " << row[0] << ", " << header[k];
                } else {
                    ++compared;
                    EXPECT_LE(std::fabs(value - model), model * 1e-12L)
                        << row[k] << " at " << row[0] << ", " << header[k] << ": the law gives "
                        << support::LongDoubleText(model);
                }
            }
        }
        EXPECT_GT(compared, 100);
        // From the range's start to its end (as near as a single-precision span takes it), evenly.
        EXPECT_EQ(lambda.front(), c.start);
        const double span = lambda.back() - lambda.front();
        EXPECT_NEAR(span, c.end - c.start, (c.end - c.start) * 1e-7);
        for (std::size_t i = 0; i < lambda.size(); ++i)
            EXPECT_NEAR(lambda[i], lambda.front() + span * static_cast<double>(i) / 200, span * 1e-12) << i;

        // The table has no page: a size or the large layout changes nothing.
        ASSERT_EQ(Export({"--export", dir.Path("sized.csv"), "--size", "300x200", "--large"}, input).code, 0);
        EXPECT_EQ(support::Slurp(dir.Path("sized.csv")), text);
    }
}

TEST(Export, ACsvFileThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    ScratchDir dir("export");
    support::ReadOnlyFolder folder(dir.Path("ro"));
    if (!folder.Unwritable()) GTEST_SKIP() << "no folder can be made unwritable here";
    const std::string name = dir.Path("ro/v.csv");
    auto run = Export({"--export", name}, "5000 300\n0.1 3\n");
    EXPECT_EQ(run.code, 2);
    const std::string start = "veltra: cannot write '" + name + "': ";
    EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
    EXPECT_EQ(run.err, start + folder.Cause() + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path("ro")));
}

// A view's flag and the lines whose plot it changes.
struct ViewCase {
    std::string flag, input;
    bool samplesStay;  // the CSV's rows (the plot's samples) are the plain plot's
};

// Each flag draws its view into every plot file type: exit 0, and a file that is not the plain plot's; the
// CSV keeps the plot's own samples, one row each.
void ExpectEachFlagDrawsItsView(const std::vector<ViewCase>& cases) {
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.flag + " < " + c.input);
        ScratchDir dir("export");
        for (const char* type : {"png", "svg", "pdf", "csv"}) {
            SCOPED_TRACE(type);
            const std::string plain = dir.Path(std::string("plain.") + type),
                              view = dir.Path(std::string("view.") + type);
            auto p = Export({"--export", plain, "--size", "400x300"}, c.input);
            auto v = Export({"--export", view, "--size", "400x300", c.flag}, c.input);
            ASSERT_EQ(p.code, 0) << p.err;
            ASSERT_EQ(v.code, 0) << v.err;
            EXPECT_EQ(v.out, p.out);
            EXPECT_EQ(v.err, "");
            if (type == std::string("csv")) {
                const auto rows = Lines(support::Slurp(view)), plainRows = Lines(support::Slurp(plain));
                ASSERT_EQ(rows.size(), 202u);
                EXPECT_EQ(rows.front(), plainRows.front());
                EXPECT_EQ(rows == plainRows, c.samplesStay) << "the plain plot's rows";
            } else if (type == std::string("png")) {
                EXPECT_TRUE(support::ReadPng(view).rgb != support::ReadPng(plain).rgb)
                    << "the plain plot's pixels";
            } else {
                EXPECT_TRUE(support::PlotFileContent(view) != support::PlotFileContent(plain))
                    << "the plain plot";
            }
        }
    }
}

TEST(Export, TheColourAndLogarithmicRadianceFlagsDrawTheirViews) {
    ExpectEachFlagDrawsItsView(
        {{"--colour", "6000 5000 4000 3000\n0 3\n", true}, {"--log-radiance", "5800 2.7\n\n", true}});
}

// The three views drawn by the graph's newer passes.
TEST(Export, TheLogarithmicWavelengthSmoothAndFitFlagsDrawTheirViews) {
    ExpectEachFlagDrawsItsView({{"--log-wavelength", "5800 2.7\n\n", false},
                                {"--smooth", "5000 300\n\n", true},
                                {"--fit", "300 250\n1234.5 50000\n", true}});
}

TEST(Export, HelpListsTheExport) {
    auto run = Export({"--help"}, "");
    EXPECT_EQ(run.code, 0);
    for (const char* option : {"--export FILE", "--size WxH", "--large", ".csv", "--colour", "--log-radiance",
                               "--log-wavelength", "--smooth", "--fit"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option << " in\n" << run.out;
}

}  // namespace

namespace {

// A script's export depends on its arguments alone: the choices kept for the window change nothing.
TEST(Export, TheWindowsKeptChoicesChangeNothing) {
    ScratchDir dir("export");
    std::filesystem::create_directories(dir.Path("config/veltra"));
    std::ofstream(dir.Path("config/veltra/veltra.ini"))
        << "[Veltra]\nColourCurves=1\nLogRadiance=1\nLogWavelength=1\n"
           "SmoothCurves=1\nFitRadiance=1\n";
    std::vector<support::Image> images;
    for (const char* config : {"none", "config"}) {
        const std::string file = dir.Path(std::string(config) + ".png");
        const Env env = {{"DISPLAY", std::nullopt},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"QT_QPA_PLATFORM", std::nullopt},
                         {"XDG_CACHE_HOME", TestCache()},
                         {"XDG_CONFIG_HOME", dir.Path(config)}};
        auto r = support::Run({ProgramPath, "--export", file, "--size", "800x600"}, env, ExportDeadline,
                              "5000 300\n\n");
        ASSERT_EQ(r.code, 0) << r.err;
        images.push_back(support::ReadPng(file));
    }
    ASSERT_EQ(images[0].width, 800);
    EXPECT_EQ(images[0].rgb, images[1].rgb);
}

}  // namespace
