// Save As from the system menu: the file chooser, the plot as the screen shows it in a PDF, SVG or PNG
// file, the question before a file is replaced, and failed writes that leave nothing behind.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
    ASSERT_EQ(items.size(), 33u);
    EXPECT_EQ(items[6], "item 11 text disabled ~Large Print");
    EXPECT_EQ(items[7], "item 13 text disabled Save ~As...");
    // About has an access key of its own.
    EXPECT_EQ(items[8], "item 12 text enabled A~bout");
    EXPECT_EQ(items[11 + 7], "item 13 text enabled Save ~As...");
    EXPECT_EQ(items[22 + 7], "item 13 text disabled Save ~As...");
    // The console takes no chooser: a disabled item does nothing.
    auto console = Drive(dir, "menu 13\nstate\n");
    EXPECT_EQ(console.Value("FileChooser"), "closed");
}

TEST(SaveAs, EachTypeIsThePlotAsShown) {
    ScratchDir dir("saveas");
    auto r =
        Drive(dir, ToPlot + "grab " + dir.Path("screen.png") + "\nmenu 13\nstate\nkey q\nstate\nanswer " +
                       dir.Path("plot.png") + "\nstate\nmenu 13\nanswer " + dir.Path("plot.pdf") +
                       "\nmenu 13\nanswer " + dir.Path("plot.svg") + "\nstate\n");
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
                   dir.Path("figure.txt") + "\n");
    EXPECT_EQ(Saved(dir), (std::vector<std::string>{"figure.pdf", "figure.txt.pdf"}));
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

TEST(SaveAs, AnExistingFileIsReplacedOnlyAfterYes) {
    ScratchDir dir("saveas");
    std::ofstream(dir.Path("plot.svg")) << "old";
    const std::string save = "menu 13\nanswer " + dir.Path("plot.svg") + "\n";
    // Esc answers No: the file stays; Enter answers Yes: it is replaced.
    auto no = Drive(dir, ToPlot + save + "state\nbox\nkey Esc\nstate\nbox\n");
    EXPECT_EQ(no.Starting("box: ").front(),
              "box: Veltra: " + dir.Path("plot.svg") + " already exists.\\nDo you want to replace it?");
    EXPECT_EQ(no.Starting("box: ").back(), "box: none");
    EXPECT_EQ(no.Starting("TextMode: ").back(), "TextMode: false");
    EXPECT_EQ(support::Slurp(dir.Path("plot.svg")), "old");
    auto yes = Drive(dir, ToPlot + save + "key Enter\nstate\n");
    EXPECT_EQ(yes.Value("MessageBox"), "closed");
    EXPECT_NE(support::Slurp(dir.Path("plot.svg")).find("<svg"), std::string::npos);
    EXPECT_EQ(Saved(dir), std::vector<std::string>{"plot.svg"});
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
              "Veltra: " + dir.Path("link.pdf") + " already exists.\\nDo you want to replace it?");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("link.pdf")));
    EXPECT_EQ(support::Slurp(dir.Path("real.pdf")).substr(0, 5), "%PDF-");
    EXPECT_EQ(std::filesystem::status(dir.Path("real.pdf")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(Saved(dir), (std::vector<std::string>{"link.pdf", "real.pdf"}));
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
              "Veltra: The plot could not be saved as " + dir.Path("wide.png") +
                  ".\\nThe plot is 16400 by 300 pels; a file holds at most 16384 pels a side.");
    EXPECT_EQ(wide.Value("MessageBox"), "closed");
    EXPECT_EQ(Saved(dir), std::vector<std::string>{});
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
    std::vector<std::pair<std::string, std::string>> names = {
        {dir.Path("missing/plot.pdf"), "No such file or directory."}};
    if (disk.Mounted()) {
        std::ofstream(dir.Path("small/filler")) << std::string(52 * 1024, 'x');
        names.push_back({dir.Path("small/plot.png"), "No space left on device."});
    }
    for (const auto& [name, cause] : names) {
        SCOPED_TRACE(name);
        auto r = Drive(dir, ToPlot + "menu 13\nanswer " + name + "\nbox\nkey Enter\nstate\n");
        std::string box = r.Value("box");
        EXPECT_EQ(box, "Veltra: The plot could not be saved as " + name + ".\\n" + cause);
        EXPECT_EQ(r.Value("TextMode"), "false");
        EXPECT_EQ(r.Value("MessageBox"), "closed");
    }
    EXPECT_EQ(Saved(dir), std::vector<std::string>{"small"});
    if (!disk.Mounted())
        GTEST_SKIP()
            << "a 64 KiB tmpfs cannot be mounted here (mounting needs root): the full disk is untested";
    EXPECT_EQ(Names(dir.Path("small")), std::vector<std::string>{"filler"});
}

}  // namespace
