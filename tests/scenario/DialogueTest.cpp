// The dialogue through the real program: the peak report, refusals, quitting, the
// range rules, sorting and the plot display cycle.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Scenario.h"

namespace {

const std::string kRefusal = "Temperatures must be >= 1E-6\u00b0";

std::vector<std::string> Rows(const scenario::Result& r, int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(r.Row(i));
    return v;
}

TEST(Dialogue, WorkedExampleReport) {
    auto r = scenario::Run("type 5000 300 100C 98.6 F -10C 5 50000 0.001\nkey Enter\nscreen\nstate\n");
    std::vector<std::string> expected = {
        "",
        kRefusal,
        "T= 5.0E+0003\u00b0, wavelength at peak intensity =  0.5794 microns.",
        "T= 3.0E+0002\u00b0, wavelength at peak intensity =  9.6572 microns.",
        "T= 3.7E+0002\u00b0, wavelength at peak intensity =  7.7640 microns.",
        "T= 3.1E+0002\u00b0, wavelength at peak intensity =  9.3411 microns.",
        "T=  5.00\u00b0, wavelength at peak intensity =579.4300 microns.",
        "T=    5.0E+4\u00b0, wavelength at peak intensity =  0.0579 microns.",
        "T=    1.0E-3\u00b0, wavelength at peak intensity =2897149.8624 microns.",
    };
    EXPECT_EQ(Rows(r, 4, 12), expected);
    EXPECT_EQ(r.Value("MaxTemp"), "50000");
    EXPECT_EQ(r.Value("MinTemp"), "0.0010000000474974513");
    EXPECT_EQ(r.Value("TempUnits"), "K K C F C K K K K K");
    EXPECT_EQ(r.Value("KelvinTemps").substr(0, 48), "5000 300 373.14999389648438 310.14999389648438 0");
}

TEST(Dialogue, FormatBounds) {
    auto r = scenario::Run("type 10 9.999 31999 32000 0.01 0.02 1E-6 2.7\nkey Enter\nscreen\n");
    std::vector<std::string> expected = {
        "T= 1.0E+0001\u00b0, wavelength at peak intensity =289.7150 microns.",
        "T= 10.00\u00b0, wavelength at peak intensity =289.7440 microns.",
        "T= 3.2E+0004\u00b0, wavelength at peak intensity =  0.0905 microns.",
        "T=    3.2E+4\u00b0, wavelength at peak intensity =  0.0905 microns.",
        "T=    1.0E-2\u00b0, wavelength at peak intensity =289715.0065 microns.",
        "T=  0.02\u00b0, wavelength at peak intensity =144857.5032 microns.",
        "T=    1.0E-6\u00b0, wavelength at peak intensity =2897150007.3 microns.",
        "T=  2.70\u00b0, wavelength at peak intensity =1073.0185 microns.",
    };
    EXPECT_EQ(Rows(r, 5, 12), expected);
}

TEST(Dialogue, UnitLettersAndRefusals) {
    struct Case {
        const char* line;
        int refusals;
        const char* units;
        const char* firstKelvin;
    };
    const Case cases[] = {
        {"5000C", 0, "C K K K K K K K K K", "5273.14990234375"},
        {"5000c", 0, "C K K K K K K K K K", "5273.14990234375"},
        {"5000 C", 0, "C K K K K K K K K K", "5273.14990234375"},
        {"5000 abc 6000", 0, "C K K K K K K K K K", "5273.14990234375"},
        {"5000 x", 9, "K K K K K K K K K K", "5000"},
        {"-5 1 2 3 4 5 6 7 8 9 10", 1, "K K K K K K K K K K", "0"},
        {"1E-6 9.9E-7", 1, "K K K K K K K K K K", "9.9999999747524271e-07"},
        {"-40F 0C 10", 2, "F C K K K K K K K K", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto r = scenario::Run(std::string("type ") + c.line + "\nkey Enter\nscreen\nstate\n");
        int refusals = 0;
        for (int i = 5; i < 25; ++i) refusals += r.Row(i) == kRefusal;
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_EQ(r.Value("TempUnits"), c.units);
        EXPECT_EQ(r.Value("KelvinTemps").substr(0, r.Value("KelvinTemps").find(' ')), c.firstKelvin);
    }
}

TEST(Dialogue, QuitLines) {
    for (const char* keys : {"key Enter", "type    \nkey Enter", "type abc\nkey Esc", "type q", "type Quit",
                             "type   q 5000", "type Q"}) {
        SCOPED_TRACE(keys);
        auto r = scenario::Run(std::string(keys) + "\nkey Enter\nscreen\n");
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.Starting("row ").empty()) << "the program should have ended before the screen query";
        EXPECT_EQ(r.lines.back(), "exit 0");
    }
}

TEST(Dialogue, NothingToPlotPausesThenClearsTheScreen) {
    auto r = scenario::Run("type -10C 0\nkey Enter\nscreen\ntype whatever\nkey Enter\nscreen\n");
    auto rows = r.Starting("row 07: ");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "row 07: There is nothing to plot. Press Enter to continue...");
    EXPECT_EQ(r.Row(0), "Temperatures are assumed Kelvin unless followed immediately");
    EXPECT_EQ(r.Row(3), "");
    EXPECT_EQ(r.Row(7), "");
}

TEST(Dialogue, RangeTable) {
    struct Case {
        const char* typed;
        const char* start;
        const char* end;
        bool accepted;
    };
    const Case cases[] = {
        {"", "0", "66.508743832295991", true}, {"5", "0", "5", true},         {"0 5", "0", "5", true},
        {"0.4 0.7", "0.40000000000000002", "0.69999999999999996", true},     {"1 2 3", "1", "2", true},
        {"5 abc", "0", "5", true},             {"5 0", "0", "5", true},       {"5 2", "5", "2", false},
        {"-1 5", "-1", "5", false},            {"0", "0", "0", false},        {"0 0", "0", "0", false},
        {"3 3", "3", "3", false},              {"abc", "0", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto r = scenario::Run(std::string("type 5000 300\nkey Enter\ntype ") + c.typed +
                               "\nkey Enter\nstate\nscreen\n");
        EXPECT_EQ(r.Value("RangeStart"), c.start);
        EXPECT_EQ(r.Value("RangeEnd"), c.end);
        if (c.accepted) {
            EXPECT_EQ(r.Row(11), "Press Enter to continue...");
        } else {
            EXPECT_EQ(r.Row(11), "Wavelengths must be > 0 and ending wavelength");
            EXPECT_EQ(r.Row(12), "  must be greater than beginning.");
            EXPECT_EQ(r.Row(13), "");  // no prompt again: the next line is read at once
            EXPECT_EQ(r.Value("InputActive"), "true");
            EXPECT_EQ(r.Value("CursorRow"), "13");
        }
    }
}

// The list is sorted hottest first, empty and refused slots last, however many passes that takes: a
// single pass over the pairs leaves each of these lists out of order.
TEST(Dialogue, SortsHottestFirst) {
    const struct {
        const char* typed;
        const char* sorted;
    } cases[] = {
        {"1000 2000 3000 4000 5000", "5000 4000 3000 2000 1000 0 0 0 0 0"},
        {"1 2 3 4 5 6 7 8 9 10", "10 9 8 7 6 5 4 3 2 1"},
        {"5 0 3000 -5 7", "3000 7 5 0 0 0 0 0 0 0"},
        {"300 5000 300 5000", "5000 5000 300 300 0 0 0 0 0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto r = scenario::Run(std::string("type ") + c.typed + "\nkey Enter\nkey Enter\nstate\n");
        EXPECT_EQ(r.Value("KelvinTemps"), c.sorted);
    }
}

TEST(Dialogue, PlotDisplayCycle) {
    auto r = scenario::Run(
        "type 300 5000 1000\nkey Enter\nkey Enter\nstate\nsysmenu\n"
        // The Enter's release arrives during the display and does not end it.
        "key Enter\nstate\nsysmenu\n"
        "release Shift\nstate\nkey Shift\nstate\nsysmenu\nscreen\n");
    auto text = r.Starting("TextMode: ");
    auto awaiting = r.Starting("AwaitingKey: ");
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[0], "TextMode: true");
    EXPECT_EQ(text[1], "TextMode: false");
    EXPECT_EQ(awaiting[1], "AwaitingKey: true");
    EXPECT_EQ(text[2], "TextMode: false");
    EXPECT_EQ(text[3], "TextMode: true");
    auto print = r.Starting("item 10 ");
    ASSERT_EQ(print.size(), 3u);
    EXPECT_EQ(print[0], "item 10 text disabled ~Print");
    EXPECT_EQ(print[1], "item 10 text enabled ~Print");
    EXPECT_EQ(print[2], "item 10 text disabled ~Print");
    EXPECT_EQ(r.Starting("KelvinTemps: ")[1].substr(0, 27), "KelvinTemps: 5000 1000 300 ");
    EXPECT_EQ(r.Starting("RadianceTop: ")[1], "RadianceTop: 50262962077696");
    EXPECT_EQ(r.Row(2), "Enter list of temperatures to be shown, (up to 10), or blank line to quit.");
    EXPECT_EQ(r.Row(5), "");
}

TEST(Dialogue, ClosingTheWindow) {
    // At the range prompt the typed text becomes the range line and the dialogue goes on.
    auto r = scenario::Run("type 5000\nkey Enter\ntype 7\nclose\nstate\nscreen\n");
    EXPECT_EQ(r.Value("RangeEnd"), "7");
    EXPECT_EQ(r.Row(10), "Press Enter to continue...");
    // During the display the program ends with 0.
    auto d = scenario::Run("type 5000\nkey Enter\nkey Enter\nkey Enter\nclose\nstate\n");
    EXPECT_EQ(d.lines.back(), "exit 0");
    EXPECT_TRUE(d.Starting("TextMode: ").empty());
    // At the temperature prompt with nothing typed it ends at once.
    auto t = scenario::Run("close\nstate\n");
    EXPECT_EQ(t.lines, std::vector<std::string>{"exit 0"});
}

TEST(Dialogue, AboutBoxDuringInputKeepsTheLine) {
    auto r = scenario::Run("type 123\nmenu 12\nstate\ntype 9\nkey Esc\nmenu 12\nstate\nkey Enter\nstate\ntype 4\nedit\n");
    auto box = r.Starting("MessageBox: ");
    ASSERT_EQ(box.size(), 3u);
    EXPECT_EQ(box[0], "MessageBox: open");
    EXPECT_EQ(box[1], "MessageBox: open");  // keys other than Enter, Esc and Space are ignored; Esc closed it
    EXPECT_EQ(box[2], "MessageBox: closed");
    EXPECT_EQ(r.Value("edit"), "1234");
    EXPECT_EQ(r.Value("cursor"), "5");
}

// The message box's loop paints: a resize while the box is open repaints the console under it.
TEST(Dialogue, ConsoleRepaintsWhileTheAboutBoxIsOpen) {
    const std::string png = scenario::TempPath("under-the-box.png");
    auto r = scenario::Run("type 5000\nkey Enter\nmenu 12\nresize 700 500\nstate\nshown\ngrab " + png + "\n");
    EXPECT_EQ(r.Value("MessageBox"), "open");
    EXPECT_EQ(r.Value("ClientWidth"), "700");
    EXPECT_EQ(r.ShownRow(0), "Temperatures are assumed Kelvin unless followed immediately");
    EXPECT_EQ(r.ShownRow(5), "T= 5.0E+0003\u00b0, wavelength at peak intensity =  0.5794 microns.");
    const auto img = scenario::ReadPng(png);
    ASSERT_EQ(img.width, 700);
    // Row 0 hangs from the new top edge.
    int inkTop = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 700; ++x) inkTop += img.Dark(x, y);
    EXPECT_GT(inkTop, 100);
    std::remove(png.c_str());
}

TEST(Dialogue, PrintItemsDoNothingWhileTheConsoleIsShown) {
    auto r = scenario::Run("type 12\nmenu 10\nmenu 11\nstate\nedit\n");
    EXPECT_EQ(r.Value("LargePrint"), "false");
    EXPECT_EQ(r.Value("Printing"), "false");
    EXPECT_EQ(r.Value("edit"), "12");
}

TEST(Dialogue, ValuesBeyondSinglePrecisionDoNotHang) {
    auto r = scenario::Run("type 1E39 5E8\nkey Enter\nscreen\nkey Enter\nkey Enter\nstate\nkey a\nstate\n");
    EXPECT_EQ(r.Row(5), "T=       INF\u00b0, wavelength at peak intensity =  0.0000 microns.");
    EXPECT_EQ(r.Starting("TextMode: ").back(), "TextMode: true");
    EXPECT_EQ(r.lines.back(), "exit 0");
}

// Random lines of up to 255 characters at both prompts never crash or hang.
TEST(Dialogue, RandomLines) {
    std::mt19937 rng(20261222);
    const std::string alphabet = "0123456789+-.eEcCfFkKqQ ,;x/\u00e9";
    std::ostringstream script;
    for (int i = 0; i < 40; ++i) {
        std::uniform_int_distribution<int> len(1, 255), pick(0, static_cast<int>(alphabet.size()) - 1);
        std::string line;
        for (int n = len(rng); n > 0; --n) {
            char c = alphabet[pick(rng)];
            if (static_cast<unsigned char>(c) >= 0x80) c = 'x';
            line += c;
        }
        if (line[0] == 'q' || line[0] == 'Q' || line[0] == ' ') line[0] = '1';
        script << "type " << line << "\nkey Enter\n";
    }
    auto r = scenario::Run(script.str());
    // Keys typed into the display end it and go on into the next line, so a Q may quit early: still with 0.
    EXPECT_EQ(r.lines.back(), "exit 0");
    EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
