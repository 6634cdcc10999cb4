// Save As from the system menu: the file chooser, the plot as the screen shows it in a PDF, SVG or PNG
// file, the question before a file is replaced, and failed writes that leave nothing behind; Save Data As:
// the curves' values, as the export writes them.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Scenario.h"

namespace {

using support::ScratchDir;

const std::string ToPlot = "type 5000 300\nkey Enter\nkey Enter\nkey Enter\n";

// A run whose home is the scratch folder, so the chooser starts in a folder of the test's own.
scenario::Result Drive(const ScratchDir& dir, const std::string& script) {
    return scenario::Run(script, {{"HOME", dir.Path("home")}, {"XDG_CONFIG_HOME", dir.Path("home/.config")}});
}

// What the scratch folder holds besides the run's home.
std::vector<std::string> Saved(const ScratchDir& dir) {
    std::vector<std::string> names = dir.Names();
    std::erase(names, "home");
    return names;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

TEST(SaveAs, TheItemFollowsLargePrintAndIsEnabledWithThePrintItems) {
    ScratchDir dir("saveas");
    auto r = Drive(dir, "sysmenu\n" + ToPlot + "sysmenu\nkey a\nsysmenu\n");
    auto items = r.Starting("item ");
    ASSERT_EQ(items.size(), 48u);
    EXPECT_EQ(items[6], "item 11 text disabled ~Large Print");
    EXPECT_EQ(items[7], "item 13 text disabled ~Save As...");
    EXPECT_EQ(items[8], "item 12 text enabled ~About");
    EXPECT_EQ(items[9], "item 14 text disabled Save ~Data As...");
    EXPECT_EQ(items[16 + 7], "item 13 text enabled ~Save As...");
    EXPECT_EQ(items[16 + 9], "item 14 text enabled Save ~Data As...");
    EXPECT_EQ(items[32 + 7], "item 13 text disabled ~Save As...");
    EXPECT_EQ(items[32 + 9], "item 14 text disabled Save ~Data As...");
    // The console takes no chooser: a disabled item does nothing.
    for (const char* item : {"menu 13\n", "menu 14\n"}) {
        auto console = Drive(dir, item + std::string("state\n"));
        EXPECT_EQ(console.Value("FileChooser"), "closed") << item;
    }
}

TEST(SaveAs, EachTypeIsThePlotAsShown) {
    ScratchDir dir("saveas");
    auto r = Drive(dir, "resize 640 400\n" + ToPlot + "grab " + dir.Path("screen.png") +
                            "\nmenu 13\nstate\nkey q\nstate\nanswer " + dir.Path("plot.png") +
                            "\nstate\nmenu 13\nanswer " + dir.Path("plot.pdf") + "\nmenu 13\nanswer " +
                            dir.Path("plot.svg") + "\nstate\n");
    auto chooser = r.Starting("FileChooser: ");
    ASSERT_EQ(chooser.size(), 4u);
    // A key typed while the chooser is open reaches neither the chooser nor the program.
    EXPECT_EQ(chooser[0], "FileChooser: open");
    EXPECT_EQ(chooser[1], "FileChooser: open");
    EXPECT_EQ(chooser[2], "FileChooser: closed");
    // The display goes on after each save.
    for (const std::string& line : r.Starting("TextMode: ")) EXPECT_EQ(line, "TextMode: false");

    // The PNG is the screen's image, pel for pel.
    auto screen = support::ReadPng(dir.Path("screen.png")), png = support::ReadPng(dir.Path("plot.png"));
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 400);
    ASSERT_EQ(screen.width, 640);
    EXPECT_EQ(png.rgb, screen.rgb);

    auto text = support::Run({"pdftotext", dir.Path("plot.pdf"), "-"}).out;
    for (const char* word : {"Temperatures", "Wavelength", "Radiance", "5000", "300"})
        EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
    auto info = support::Run({"pdfinfo", dir.Path("plot.pdf")}).out;
    EXPECT_NE(info.find(" 480 x 300 pts"), std::string::npos) << info;

    ASSERT_TRUE(support::Run({"rsvg-convert", "-o", dir.Path("svg.png"), dir.Path("plot.svg")}).Ok());
    auto svg = support::ReadPng(dir.Path("svg.png"));
    EXPECT_EQ(svg.width, 640);
    EXPECT_EQ(svg.height, 400);
    EXPECT_NEAR(svg.DarkCount(), screen.DarkCount(), screen.DarkCount() / 5);

    EXPECT_EQ(Saved(dir),
              (std::vector<std::string>{"plot.pdf", "plot.png", "plot.svg", "screen.png", "svg.png"}));
}

TEST(SaveAs, APngHasTheScreensPixelsPerPel) {
    ScratchDir dir("saveas");
    auto r = scenario::Run(
        ToPlot + "grab " + dir.Path("screen.png") + "\nstate\nmenu 13\nanswer " + dir.Path("plot.png") + "\n",
        {{"HOME", dir.Path("home")}, {"QT_SCALE_FACTOR", "2"}});
    const int w = std::stoi(r.Value("ClientWidth")), h = std::stoi(r.Value("ClientHeight"));
    auto screen = support::ReadPng(dir.Path("screen.png")), png = support::ReadPng(dir.Path("plot.png"));
    EXPECT_EQ(png.width, 2 * w);
    EXPECT_EQ(png.height, 2 * h);
    EXPECT_EQ(png.rgb, screen.rgb);
}

TEST(SaveAs, AnUnknownOrMissingExtensionGetsPdf) {
    ScratchDir dir("saveas");
    Drive(dir, ToPlot + "menu 13\nanswer " + dir.Path("figure") + "\nmenu 13\nanswer " +
                   dir.Path("figure.txt") + "\nmenu 13\nanswer " + dir.Path("figure.csv") + "\n");
    EXPECT_EQ(Saved(dir), (std::vector<std::string>{"figure.csv.pdf", "figure.pdf", "figure.txt.pdf"}));
    EXPECT_EQ(support::Slurp(dir.Path("figure.txt.pdf")).substr(0, 5), "%PDF-");
}

// The chooser starts in the folder of the last save with its type offered, kept between runs; a name
// without a plot file's ending takes the type chosen there.
TEST(SaveAs, TheChooserStartsWhereTheLastSaveWentWithItsType) {
    ScratchDir dir("saveas");
    std::filesystem::create_directories(dir.Path("figures"));
    const std::string profile = dir.Path("home/.config/veltra/veltra.ini");
    const struct {
        std::string answer, saved, head, type;
    } steps[] = {
        {dir.Path("figures/first.svg"), "figures/first.svg", "<?xml", "SVG"},
        {"noext", "figures/noext.svg", "<?xml", "SVG"},
        {"other.png", "figures/other.png", "\x89PNG", "PNG"},
        {"again", "figures/again.png", "\x89PNG", "PNG"},
        {dir.Path("top.pdf"), "top.pdf", "%PDF-", "PDF"},
        {"last.txt", "last.txt.pdf", "%PDF-", "PDF"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.answer);
        // Each save its own run: what the chooser starts with comes from the profile.
        auto r = Drive(dir, ToPlot + "menu 13\nanswer " + step.answer + "\nstate\n");
        EXPECT_EQ(r.Value("FileChooser"), "closed");
        const std::string file = dir.Path(step.saved);
        ASSERT_TRUE(std::filesystem::exists(file)) << r.err;
        EXPECT_EQ(support::Slurp(file).substr(0, step.head.size()), step.head);
        const std::string folder = std::filesystem::path(file).parent_path().string();
        EXPECT_NE(support::Slurp(profile).find("SaveFolder=" + folder + "\n"), std::string::npos);
        EXPECT_NE(support::Slurp(profile).find("SaveType=" + step.type + "\n"), std::string::npos);
    }
    // A cancelled chooser keeps nothing; a kept folder that is gone leaves the chooser in the home folder
    // (there is no documents folder), as a first save does, with the kept type.
    const std::string kept = support::Slurp(profile);
    Drive(dir, ToPlot + "menu 13\nanswer\n");
    EXPECT_EQ(support::Slurp(profile), kept);
    std::ofstream(profile) << "[Veltra]\nSaveFolder=" << dir.Path("gone") << "\nSaveType=SVG\n";
    Drive(dir, ToPlot + "menu 13\nanswer astray\n");
    EXPECT_EQ(support::Slurp(dir.Path("home/astray.svg")).substr(0, 5), "<?xml");
}

TEST(SaveAs, DataGetsCsvUnlessItsNameEndsSo) {
    ScratchDir dir("saveas");
    Drive(dir, ToPlot + "menu 14\nanswer " + dir.Path("table") + "\nmenu 14\nanswer " + dir.Path("t.pdf") +
                   "\nmenu 14\nanswer " + dir.Path("T.CSV") + "\n");
    EXPECT_EQ(Saved(dir), (std::vector<std::string>{"T.CSV", "t.pdf.csv", "table.csv"}));
    EXPECT_EQ(support::Slurp(dir.Path("t.pdf.csv")).substr(0, 14), "wavelength_um,");
}

// The window's table is the export's for the same two lines, byte for byte, with a row for each point
// of the plot's curves.
TEST(SaveAs, SaveDataAsWritesTheExportsTable) {
    struct Lines {
        std::string temperatures, range;
    };
    // The window's run: its answers, and its table.
    const auto window = [](const Lines& c, const ScratchDir& dir, support::Env env) {
        env["HOME"] = dir.Path("home");
        auto r = scenario::Run("type " + c.temperatures + "\nkey Enter\ntype " + c.range +
                                   "\nkey Enter\nkey Enter\nplot " + dir.Path("plot.json") +
                                   "\nmenu 14\nstate\nanswer " + dir.Path("window") + "\nstate\n",
                               env);
        return std::pair{r, support::Slurp(dir.Path("window.csv"))};
    };
    const auto exported = [](const Lines& c, const ScratchDir& dir) {
        auto run = support::Run({VELTRA_EXPORT_PROGRAM, "--export", dir.Path("export.csv")},
                                {{"XDG_CACHE_HOME", dir.Path("cache")}}, support::milliseconds(30000),
                                c.temperatures + "\n" + c.range + "\n");
        EXPECT_EQ(run.code, 0) << run.err;
        return support::Slurp(dir.Path("export.csv"));
    };
    const Lines cases[] = {
        {"6000 5000 100C", "0.1 3"}, {"5772.3 98.6F 300 1E-6", ""}, {"1E4 20000c", "1234.5 50000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temperatures + " / " + c.range);
        ScratchDir dir("saveas");
        const auto [r, table] = window(c, dir, {});
        auto chooser = r.Starting("FileChooser: ");
        ASSERT_EQ(chooser.size(), 2u);
        EXPECT_EQ(chooser[0], "FileChooser: open");
        EXPECT_EQ(r.Starting("TextMode: ").back(), "TextMode: false");
        ASSERT_FALSE(table.empty());
        EXPECT_EQ(table, exported(c, dir));

        // The header's temperatures are the window's list; a row for each point of a curve.
        const std::string header = table.substr(0, table.find('\n'));
        std::string kelvin;
        for (std::size_t at = header.find(','); at != std::string::npos; at = header.find(',', at + 1)) {
            const double T = std::strtod(header.c_str() + at + 1, nullptr);
            char text[40];
            std::snprintf(text, sizeof text, "%.17g ", T);
            kelvin += text;
        }
        std::string list = r.Value("KelvinTemps") + " ";
        EXPECT_EQ(list.substr(0, kelvin.size()), kelvin);
        const std::string plot = support::Slurp(dir.Path("plot.json"));
        // The curves are the pass's last paths.
        const std::size_t path = plot.rfind("\"op\":\"path\",\"points\":[");
        ASSERT_NE(path, std::string::npos);
        const std::string points = plot.substr(path, plot.find("]]", path) - path);
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n') - 1,
                  std::count(points.begin(), points.end(), '[') - 1);
    }

    // The window runs in the user's locale; in one whose decimal separator is a comma the table's numbers
    // stay C's.
    ScratchDir dir("saveas");
    if (!support::Run({"localedef", "-i", "de_DE", "-f", "UTF-8", dir.Path("de_DE.UTF-8")}).Ok())
        GTEST_SKIP() << "no de_DE locale can be made here";
    const auto german = window(cases[0], dir, {{"LOCPATH", dir.Path()}, {"LC_ALL", "de_DE.UTF-8"}}).second;
    ASSERT_FALSE(german.empty());
    EXPECT_EQ(german, exported(cases[0], dir));
}

// A window's checked views are the export's flags: Save As and Save Data As write, for the same lines and
// size, the files the export writes with the same views' flags.
TEST(SaveAs, TheWindowsViewsGiveTheExportsFileWithTheirFlags) {
    const struct {
        const char* item;
        const char* flag;
    } views[] = {{"15", "--colour"},
                 {"16", "--log-radiance"},
                 {"17", "--log-wavelength"},
                 {"18", "--smooth"},
                 {"19", "--fit"}};
    const struct {
        std::string temperatures, range;
        unsigned chosen;  // bit i: views[i] checked
    } cases[] = {{"5000 300", "", 0},
                 {"5000 300", "", 1},
                 {"5800 2.7", "", 2},
                 {"5800 2.7", "", 3},
                 {"5800 2.7", "", 4},
                 {"5000 300", "", 8},
                 {"300 250", "1234.5 50000", 16},
                 {"300 250", "1234.5 50000", 20},
                 {"5800 2.7", "", 31}};
    for (const auto& c : cases) {
        std::string items;
        std::vector<std::string> flags;
        for (unsigned i = 0; i < std::size(views); ++i)
            if (c.chosen & (1u << i))
                items += std::string("menu ") + views[i].item + "\n", flags.push_back(views[i].flag);
        SCOPED_TRACE(c.temperatures + " / " + c.range + ": " + items);
        ScratchDir dir("saveas");
        std::string saves;
        for (const char* type : {"png", "svg", "pdf"})
            saves += "menu 13\nanswer " + dir.Path(std::string("window.") + type) + "\n";
        auto r = Drive(dir, "type " + c.temperatures + "\nkey Enter\ntype " + c.range +
                                "\nkey Enter\nkey Enter\n" + items + saves + "menu 14\nanswer " +
                                dir.Path("window.csv") + "\nstate\n");
        ASSERT_EQ(r.Value("TextMode"), "false");
        const std::string size = r.Value("ClientWidth") + "x" + r.Value("ClientHeight");
        for (const char* type : {"png", "svg", "pdf", "csv"}) {
            SCOPED_TRACE(type);
            const std::string exported = dir.Path(std::string("export.") + type);
            std::vector<std::string> argv = {VELTRA_EXPORT_PROGRAM, "--export", exported, "--size", size};
            argv.insert(argv.end(), flags.begin(), flags.end());
            auto run = support::Run(argv, {{"XDG_CACHE_HOME", dir.Path("cache")}},
                                    support::milliseconds(30000), c.temperatures + "\n" + c.range + "\n");
            ASSERT_EQ(run.code, 0) << run.err;
            const std::string window = support::PlotFileContent(dir.Path(std::string("window.") + type));
            ASSERT_FALSE(window.empty());
            EXPECT_TRUE(window == support::PlotFileContent(exported))
                << "the window's file differs from the export's";
        }
    }
}

TEST(SaveAs, AnExistingFileIsReplacedOnlyAfterYes) {
    const struct {
        const char *item, *name, *content;
    } cases[] = {{"13", "plot.svg", "<svg"}, {"14", "data.csv", "wavelength_um,5000_K,300_K\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("saveas");
        std::ofstream(dir.Path(c.name)) << "old";
        const std::string save = "menu " + std::string(c.item) + "\nanswer " + dir.Path(c.name) + "\n";
        // Esc answers No: the file stays; Enter answers Yes: it is replaced.
        auto no = Drive(dir, ToPlot + save + "state\nbox\nkey Esc\nstate\nbox\n");
        EXPECT_EQ(no.Starting("box: ").front(),
                  "box: Veltra: '" + dir.Path(c.name) + "' already exists.\\nDo you want to replace it?");
        EXPECT_EQ(no.Starting("box: ").back(), "box: none");
        EXPECT_EQ(no.Starting("TextMode: ").back(), "TextMode: false");
        EXPECT_EQ(support::Slurp(dir.Path(c.name)), "old");
        auto yes = Drive(dir, ToPlot + save + "key Enter\nstate\n");
        EXPECT_EQ(yes.Value("MessageBox"), "closed");
        EXPECT_NE(support::Slurp(dir.Path(c.name)).find(c.content), std::string::npos);
        EXPECT_EQ(Saved(dir), std::vector<std::string>{c.name});
    }
}

// Replacing changes the file's contents alone: through a link, the link's target is written and the link
// stays; an owner-only file stays owner-only.
TEST(SaveAs, ReplacingKeepsTheFilesModeAndLinks) {
    ScratchDir dir("saveas");
    std::ofstream(dir.Path("real.pdf")) << "old";
    ::chmod(dir.Path("real.pdf").c_str(), 0600);
    ::symlink("real.pdf", dir.Path("link.pdf").c_str());
    auto r = Drive(dir, ToPlot + "menu 13\nanswer " + dir.Path("link.pdf") + "\nbox\nkey Enter\nstate\n");
    EXPECT_EQ(r.Value("box"),
              "Veltra: '" + dir.Path("link.pdf") + "' already exists.\\nDo you want to replace it?");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.pdf")));
    EXPECT_EQ(support::Slurp(dir.Path("real.pdf")).substr(0, 5), "%PDF-");
    EXPECT_EQ(std::filesystem::status(dir.Path("real.pdf")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Saved(dir), (std::vector<std::string>{"link.pdf", "real.pdf"}));
}

// The driver run as the user nobody (through setpriv) in a home of nobody's in the scratch folder; none when
// it cannot be (not root, no setpriv, or a build that nobody cannot reach).
std::optional<scenario::Result> DriveAsNobody(const ScratchDir& dir, const std::string& script) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody || !support::Run({"setpriv", "--version"}).Ok()) return std::nullopt;
    const std::vector<std::string> asNobody = {"setpriv", "--reuid=nobody", "--regid=nogroup",
                                               "--clear-groups"};
    std::vector<std::string> argv = asNobody;
    argv.insert(argv.end(), {"test", "-x", VELTRA_DRIVE});
    if (!support::Run(argv).Ok()) return std::nullopt;
    for (const char* folder : {"home", "home/runtime"}) {
        std::filesystem::create_directories(dir.Path(folder));
        ::chown(dir.Path(folder).c_str(), nobody->pw_uid, nobody->pw_gid);
    }
    ::chmod(dir.Path("home/runtime").c_str(), 0700);
    argv = asNobody;
    argv.push_back(VELTRA_DRIVE);
    const support::Env env = {{"QT_QPA_PLATFORM", "offscreen"},
                              {"HOME", dir.Path("home")},
                              {"XDG_CONFIG_HOME", dir.Path("home/.config")},
                              {"XDG_CACHE_HOME", dir.Path("home/.cache")},
                              {"XDG_RUNTIME_DIR", dir.Path("home/runtime")}};
    const support::Result run = support::Run(argv, env, support::milliseconds(120000), script);
    scenario::Result r;
    r.exitCode = run.code;
    r.err = run.err;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) r.lines.push_back(line);
    return r;
}

// A file the user may not write is not replaced by Save As or Save Data As: after the question, the box
// says it is read-only, and the file stays as it was with nothing beside it.
TEST(SaveAs, AReadOnlyFileIsNotReplaced) {
    const struct {
        std::string item, what, name;
    } cases[] = {{"13", "plot", "plot.pdf"}, {"14", "data", "data.csv"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir("saveas");
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ::chown(dir.Path().c_str(), nobody->pw_uid, nobody->pw_gid);
        ::chmod(dir.Path().c_str(), 0755);
        const std::string file = dir.Path(c.name);
        std::ofstream(file) << "old";
        ::chmod(file.c_str(), 0444);
        ::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid);
        auto r = DriveAsNobody(dir, ToPlot + "menu " + c.item + "\nanswer " + file +
                                        "\nbox\nkey Enter\nbox\n" + "key Enter\nstate\n");
        if (!r)
            GTEST_SKIP() << "the driver cannot run as nobody here (root, setpriv and a build folder that "
                            "nobody may reach are needed)";
        const auto boxes = r->Starting("box: ");
        ASSERT_EQ(boxes.size(), 2u) << r->err;
        EXPECT_EQ(boxes[0], "box: Veltra: '" + file + "' already exists.\\nDo you want to replace it?");
        EXPECT_EQ(boxes[1], "box: Veltra: The " + c.what + " could not be saved as '" + file +
                                "'.\\nThe file is read-only.");
        EXPECT_EQ(r->Value("MessageBox"), "closed");
        EXPECT_EQ(support::Slurp(file), "old");
        EXPECT_EQ(Saved(dir), std::vector<std::string>{c.name});
    }
}

// Save Data As by root and by nobody over a file with an ACL, another user's file and a file of two names:
// each keeps its owner, group, mode, ACL and both names, every name giving the new table.
TEST(SaveAs, ReplacingKeepsTheAclOwnerGroupAndLinks) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "files of other users need root";
    ASSERT_TRUE(support::Run({"setfacl", "--version"}).Ok()) << "setfacl (the acl package) is needed";
    const struct {
        std::string what;
        mode_t mode;
        uid_t owner;
        bool acl, secondName;
    } cases[] = {
        {"an ACL that lets nobody write a file of root's", 0640, 0, true, false},
        {"a file of another user's that anyone may write", 0666, 1000, false, false},
        {"a file of two names", 0644, nobody->pw_uid, false, true},
    };
    for (const bool asNobody : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what + (asNobody ? ", as nobody" : ", as root"));
            ScratchDir dir("saveas");
            const std::string file = dir.Path("data.csv");
            const std::vector<std::string> names = support::MakeKeptFile(
                dir, "data.csv", {c.mode, c.owner, c.acl, c.secondName ? "other.csv" : ""});
            ASSERT_FALSE(names.empty());
            const std::string before = support::FileFacts(file);
            const std::string script = ToPlot + "menu 14\nanswer " + file + "\nbox\nkey Enter\nstate\n";
            std::optional<scenario::Result> r;
            if (asNobody) {
                r = DriveAsNobody(dir, script);
                if (!r) GTEST_SKIP() << "the driver cannot run as nobody here";
            } else {
                r = Drive(dir, script);
            }
            EXPECT_EQ(r->Value("box"), "Veltra: '" + file + "' already exists.\\nDo you want to replace it?");
            EXPECT_EQ(r->Value("MessageBox"), "closed");
            EXPECT_EQ(support::FileFacts(file), before);
            for (const std::string& name : names)
                EXPECT_EQ(support::Slurp(dir.Path(name)).rfind("wavelength_um,", 0), 0u) << name;
            EXPECT_EQ(Saved(dir), names);
        }
    }
}

// What cannot be saved says why: a name longer than a full name may be, a window larger than a file holds.
TEST(SaveAs, WhatCannotBeSavedSaysWhy) {
    ScratchDir dir("saveas");
    std::string longName = dir.Path("missing");
    while (longName.size() < 4100) longName += "/" + std::string(200, 'd');
    longName += "/plot.pdf";
    auto named = Drive(dir, ToPlot + "menu 13\nanswer " + longName + "\nbox\nkey Enter\nstate\n");
    EXPECT_EQ(named.Value("box"),
              "Veltra: The name chosen is too long: a file's full name holds at most 4095 bytes. The plot "
              "was not saved.");
    EXPECT_EQ(named.Value("TextMode"), "false");
    auto wide = Drive(dir, "resize 16400 300\n" + ToPlot + "menu 13\nanswer " + dir.Path("wide.png") +
                               "\nbox\nkey Enter\nstate\n");
    EXPECT_EQ(wide.Value("box"),
              "Veltra: The plot could not be saved as '" + dir.Path("wide.png") +
                  "'.\\nThe plot is 16400 by 300 pels; a file holds at most 16384 pels a side.");
    EXPECT_EQ(wide.Value("MessageBox"), "closed");
    EXPECT_EQ(Saved(dir), std::vector<std::string>{});
}

// The box shows the chosen name in the one form of every message: in quotes, its control characters (and
// characters the box cannot show) as the escapes of their bytes, never raw.
TEST(SaveAs, TheBoxShowsTheNameWithItsControlCharactersEscaped) {
    ScratchDir dir("saveas");
    std::ofstream(dir.Path("old\tplot.svg")) << "old";
    const struct {
        std::string item, name, box;
    } cases[] = {
        {"13", dir.Path("missing\x01\t\x1b[31m/plot.pdf"),
         "Veltra: The plot could not be saved as '" + dir.Path("missing\\x01\\x09\\x1B[31m/plot.pdf") +
             "'.\\nNo such file or directory."},
        {"14",
         dir.Path("B\xc3\xbc"
                  "cher \xe2\x82\xac\xc2\x9b/data.csv"),
         "Veltra: The data could not be saved as '" +
             dir.Path("B\xc3\xbc"
                      "cher \\xE2\\x82\\xAC\\xC2\\x9B/data.csv") +
             "'.\\nNo such file or directory."},
        {"13", dir.Path("old\tplot.svg"),
         "Veltra: '" + dir.Path("old\\x09plot.svg") + "' already exists.\\nDo you want to replace it?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        auto r = Drive(dir, ToPlot + "menu " + c.item + "\nanswer " + c.name + "\nbox\nkey Esc\nstate\n");
        const std::string box = r.Value("box");
        EXPECT_EQ(box, c.box);
        for (unsigned char b : box) EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "a control character in " << box;
        EXPECT_EQ(r.Value("MessageBox"), "closed");
    }
    EXPECT_EQ(support::Slurp(dir.Path("old\tplot.svg")), "old");
}

TEST(SaveAs, CancellingSavesNothingAndTheDisplayGoesOn) {
    ScratchDir dir("saveas");
    auto r = Drive(dir, ToPlot + "menu 13\nanswer\nstate\nkey a\nstate\nanswer\n");
    auto text = r.Starting("TextMode: ");
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0], "TextMode: false");
    EXPECT_EQ(text[1], "TextMode: true");
    EXPECT_EQ(r.Starting("error: ").back(), "error: no file chooser");
    EXPECT_EQ(Saved(dir), std::vector<std::string>{});
    EXPECT_EQ(r.lines.back(), "exit 0");
}

TEST(SaveAs, AFailedWriteLeavesNothingAndSaysSo) {
    ScratchDir dir("saveas");
    support::SmallDisk disk(dir.Path("small"));
    // A folder that is not there, and (where it can be mounted) a disk that fills while the file is
    // written: 52 KiB of its 64 are taken, the plot's PNG needs more than the 12 left.
    // The box names the cause in the system's words.
    // The same for the data, and a folder in which no file can be made.
    support::ReadOnlyFolder readOnly(dir.Path("ro"));
    struct Case {
        std::string item, what, name, cause;
    };
    std::vector<Case> cases = {{"13", "plot", dir.Path("missing/plot.pdf"), "No such file or directory."},
                               {"14", "data", dir.Path("missing/data.csv"), "No such file or directory."}};
    if (disk.Mounted()) {
        std::ofstream(dir.Path("small/filler")) << std::string(52 * 1024, 'x');
        cases.push_back({"13", "plot", dir.Path("small/plot.png"), "No space left on device."});
    }
    if (readOnly.Unwritable()) cases.push_back({"14", "data", dir.Path("ro/data.csv"), readOnly.Cause()});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = Drive(dir, ToPlot + "menu " + c.item + "\nanswer " + c.name + "\nbox\nkey Enter\nstate\n");
        std::string box = r.Value("box");
        EXPECT_EQ(box, "Veltra: The " + c.what + " could not be saved as '" + c.name + "'.\\n" + c.cause);
        EXPECT_EQ(r.Value("TextMode"), "false");
        EXPECT_EQ(r.Value("MessageBox"), "closed");
    }
    EXPECT_EQ(Saved(dir), (std::vector<std::string>{"ro", "small"}));
    if (readOnly.Unwritable()) {
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path("ro")));
    }
    if (!disk.Mounted())
        GTEST_SKIP()
            << "a 64 KiB tmpfs cannot be mounted here (mounting needs root): the full disk is untested";
    EXPECT_EQ(Names(dir.Path("small")), std::vector<std::string>{"filler"});
}

}  // namespace
