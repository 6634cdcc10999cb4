// The dialogue through the real program: the peak report, refusals, quitting, the
// range rules, sorting and the plot display cycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Random.h"
#include "tests/support/Scenario.h"

namespace {

// Spelled in UTF-8, as the driver prints its rows. RandomLines builds the same text with the code
// page 437 byte \xF8 and passes it through lines::Utf8 before comparing.
const std::string kRefusal = "Temperatures must be >= 1E-6\u00b0";

// Both ends are included, so Rows(r, 4, 12) gives nine strings. Comparing whole vectors also
// compares their lengths, so an expected list must have exactly to - from + 1 entries.
std::vector<std::string> Rows(const scenario::Result& r, int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(r.Row(i));
    return v;
}

TEST(Dialogue, WorkedExampleReport) {
    // The refused -10C comes fifth in the line but its message is on row 5, above the reports:
    // refusals are written first, then one report for each accepted temperature. The refused slot
    // holds 0 and gets no report, yet keeps its unit letter C in TempUnits.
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
    // Temperatures are held in single precision and printed with 17 digits, so 0.001 shows its
    // nearest float and 100C shows 373.14999389648438.
    EXPECT_EQ(r.Value("MinTemp"), "0.0010000000474974513");
    EXPECT_EQ(r.Value("TempUnits"), "K K C F C K K K K K");
    EXPECT_EQ(r.Value("KelvinTemps").substr(0, 48), "5000 300 373.14999389648438 310.14999389648438 0");
}

TEST(Dialogue, FormatBounds) {
    // The values sit on both sides of each change of number form. 9.999 is below 10, so it takes
    // the fixed form and rounds to 10.00. 0.01 as a float lies just under 0.01, so it takes the
    // short exponent form, while 0.02 is fixed. For 1E-6 the wavelength text is cut to twelve
    // characters, 2897150007.3.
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
    // The text after a number may supply its unit: abc gives C and does not stop 6000 from being
    // read. A trailing x supplies none and instead fills the nine slots left with refusals. An
    // eleventh number is ignored. The lower limit applies to the typed number before conversion,
    // so -40F and 0C are refused although both lie well above 0 K.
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
        // Reports begin on row 5. The comparison adds 1 for each matching row, so the sum is the
        // number of refusal lines on the screen.
        for (int i = 5; i < 25; ++i) refusals += r.Row(i) == kRefusal;
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_EQ(r.Value("TempUnits"), c.units);
        EXPECT_EQ(r.Value("KelvinTemps").substr(0, r.Value("KelvinTemps").find(' ')), c.firstKelvin);
    }
}

TEST(Dialogue, QuitLines) {
    // Each entry is followed by one more Enter. Where the entry already ends the program, that
    // Enter and the screen command get no answer, which is why the absence of row lines shows that
    // the program quit.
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
    // Both numbers are refused and take rows 5 and 6, which puts the message on row 7. The text
    // typed at the pause is discarded, and its Enter starts a fresh screen with only the opening
    // lines.
    auto r = scenario::Run("type -10C 0\nkey Enter\nscreen\ntype whatever\nkey Enter\nscreen\n");
    // Starting gathers the matching lines of the whole run, one for each screen command, while Row
    // answers from the last screen. The first entry is therefore the screen before the pause
    // ended.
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
    // An empty line takes the end from the coldest temperature: 10^(4.3 - log10(300)) is about
    // 66.5. A lone positive number, or one followed by 0, becomes the end and the start becomes 0.
    // A third number is ignored. A range is accepted when start >= 0 and end > start; a refused
    // one still shows its values in the state.
    const Case cases[] = {
        {"", "0", "66.508743832295991", true},
        {"5", "0", "5", true},
        {"0 5", "0", "5", true},
        {"0.4 0.7", "0.40000000000000002", "0.69999999999999996", true},
        {"1 2 3", "1", "2", true},
        {"5 abc", "0", "5", true},
        {"5 0", "0", "5", true},
        {"5 2", "5", "2", false},
        {"-1 5", "-1", "5", false},
        {"0", "0", "0", false},
        {"0 0", "0", "0", false},
        {"3 3", "3", "3", false},
        {"abc", "0", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Two temperatures give reports on rows 5 and 6, so the answer to the range line begins on
        // row 11. Another number of reports would move every row tested below; with one report, as
        // in ClosingTheWindow, it is row 10.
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
        // The second Enter gives an empty range line, and the state is read at the pause after it.
        // RandomLines reads the state straight after the temperature line and finds the typed
        // order there, so this test needs both Enters.
        auto r = scenario::Run(std::string("type ") + c.typed + "\nkey Enter\nkey Enter\nstate\n");
        EXPECT_EQ(r.Value("KelvinTemps"), c.sorted);
    }
}

TEST(Dialogue, PlotDisplayCycle) {
    // The four state commands fall at the pause, in the display, after a key release and after a
    // key press. The sysmenu command is left out after the release, which is why three menu
    // answers are expected against four states.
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
    // Index 1 is the state taken during the display. The three temperatures are already in falling
    // order there, so 5000 K sets the radiance scale.
    EXPECT_EQ(r.Starting("KelvinTemps: ")[1].substr(0, 27), "KelvinTemps: 5000 1000 300 ");
    // The axis top is 1.25 times the peak radiance of the hottest temperature. For 5000 K the peak
    // is about 4.021E13, which gives about 5.026E13. The exact digits come from rounding to single
    // precision.
    EXPECT_EQ(r.Starting("RadianceTop: ")[1], "RadianceTop: 50262962077696");
    EXPECT_EQ(r.Row(2), "Enter list of temperatures to be shown, (up to 10), or blank line to quit.");
    EXPECT_EQ(r.Row(5), "");
}

TEST(Dialogue, ClosingTheWindow) {
    // At the range prompt the typed text becomes the range line and the dialogue goes on.
    auto r = scenario::Run("type 5000\nkey Enter\ntype 7\nclose\nstate\nscreen\n");
    // Closing here acts as Enter would: the lone 7 is read as the end of a range that starts at 0.
    EXPECT_EQ(r.Value("RangeEnd"), "7");
    EXPECT_EQ(r.Row(10), "Press Enter to continue...");
    // During the display the program ends with 0.
    auto d = scenario::Run("type 5000\nkey Enter\nkey Enter\nkey Enter\nclose\nstate\n");
    EXPECT_EQ(d.lines.back(), "exit 0");
    // The state command comes after the program has ended, so an answer to it would mean that
    // closing the window had not ended the display.
    EXPECT_TRUE(d.Starting("TextMode: ").empty());
    // At the temperature prompt with nothing typed it ends at once.
    auto t = scenario::Run("close\nstate\n");
    EXPECT_EQ(t.lines, std::vector<std::string>{"exit 0"});
}

TEST(Dialogue, AboutBoxDuringInputKeepsTheLine) {
    // While the box is open, keys must not reach the input line. A leaked 9 would show in the edit
    // text and a leaked Enter would submit the line. The second menu command opens the box again,
    // so both Esc and Enter are tried as closing keys.
    auto r = scenario::Run(
        "type 123\nmenu 12\nstate\ntype 9\nkey Esc\nmenu 12\nstate\nkey Enter\nstate\ntype 4\nedit\n");
    auto box = r.Starting("MessageBox: ");
    ASSERT_EQ(box.size(), 3u);
    EXPECT_EQ(box[0], "MessageBox: open");
    EXPECT_EQ(box[1], "MessageBox: open");  // keys other than Enter, Esc and Space are ignored; Esc closed it
    EXPECT_EQ(box[2], "MessageBox: closed");
    EXPECT_EQ(r.Value("edit"), "1234");
    // The cursor column counts from 1 and stands after the last character: four characters put it
    // in column 5.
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
    // Sixteen pixels is one text row at this cell size. The resize makes the window taller, so
    // text still placed from the old position would leave this strip blank and the sum at 0. The
    // limit of 100 asks for clearly drawn text without fixing the glyph shapes.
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

// A number beyond single precision is refused with the limit it passes; a finite temperature too hot for the
// radiance axis keeps its report line, and the console says why there is no plot before the next prompt.
TEST(Dialogue, TemperaturesThePlotCannotScale) {
    const std::string above = "Temperatures must be <= 3.4E38\u00b0";
    const std::string tooHot = "Temperatures above 4.6E8\u00b0 cannot be plotted. Press Enter to continue...";
    const std::string nothing = "There is nothing to plot. Press Enter to continue...";
    // Two limits are at work. 1E39 overflows a float and is refused at once. 5E8 is a valid float,
    // but peak radiance grows with the fifth power of temperature: scaled from 5000 K, the axis
    // top is about 3.3E38 at 4.6E8 K and 3.7E38 at 4.7E8 K, past the float limit of about 3.4E38.
    const struct {
        std::string typed;
        std::vector<std::string> rows;  // from row 5
    } cases[] = {
        {"1E300", {above, nothing}},
        {"1E39 5E8", {above, "T=    5.0E+8\u00b0, wavelength at peak intensity =  0.0000 microns.", tooHot}},
        {"5E8", {"T=    5.0E+8\u00b0, wavelength at peak intensity =  0.0000 microns.", tooHot}},
        {"6000 4.7E8C",
         {"T= 6.0E+0003\u00b0, wavelength at peak intensity =  0.4829 microns.",
          "T=    4.7E+8\u00b0, wavelength at peak intensity =  0.0000 microns.", tooHot}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string png = scenario::TempPath("unscaled.json");
        auto r =
            scenario::Run("type " + c.typed + "\nkey Enter\nscreen\nkey Enter\nplot " + png + "\nstate\n");
        for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(r.Row(5 + static_cast<int>(i)), c.rows[i]);
        // One Enter later the console asks again; no plot was shown.
        EXPECT_EQ(r.Starting("error: ").at(0), "error: no plot");
        EXPECT_EQ(r.Starting("TextMode: ").back(), "TextMode: true");
        // An overflow that slipped through would print as INF or NAN, so every line of the
        // driver's output is searched, not just the rows compared above.
        for (const auto& line : r.lines) {
            EXPECT_EQ(line.find("INF"), std::string::npos) << line;
            EXPECT_EQ(line.find("NAN"), std::string::npos) << line;
        }
        EXPECT_EQ(r.lines.back(), "exit 0");
    }
    {
        SCOPED_TRACE("6000 1E300: the refused value leaves a plot of 6000 K");
        std::string json = scenario::TempPath("refused.json");
        auto r = scenario::Run("type 6000 1E300\nkey Enter\ntype 0 3\nkey Enter\nkey Enter\nplot " + json +
                               "\nstate\nkey a\n");
        EXPECT_EQ(r.Starting("plotted ").size(), 1u);
        std::FILE* f = std::fopen(json.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string recording;
        // ch is an int because EOF must stay distinct from every byte value; stored in a char, a
        // 0xFF byte could end the loop early.
        for (int ch; (ch = std::fgetc(f)) != EOF;) recording += static_cast<char>(ch);
        std::fclose(f);
        std::remove(json.c_str());
        EXPECT_NE(recording.find("*10^8"), std::string::npos);
        EXPECT_EQ(recording.find("INF"), std::string::npos);
        EXPECT_EQ(recording.find("NAN"), std::string::npos);
        EXPECT_EQ(r.lines.back(), "exit 0");
    }
}

// Random temperature and range lines, cycle after cycle through the whole dialogue, with code page 437
// characters among them: every report line, refusal and value is computed here on its own, from the typed
// numbers and the C library's decimal digits, and compared with what the program shows.
namespace lines {

// Noise between numbers: neither number characters nor unit letters. Code page 437 codes for the screen.
struct Noise {
    // Both strings stand for the same one screen column, but the UTF-8 one may take up to three
    // bytes. Lengths in columns must therefore be counted on the code page 437 text.
    const char* utf8;
    const char* cp437;
};
// An entry here must not be a digit, one of + - . E, or a unit letter, or it would change the
// number before it and the expected values would no longer hold. Each cp437 string is a single
// byte, and Utf8 searches by that byte, so the bytes must differ.
const Noise kNoise[] = {{" ", " "},         {",", ","},         {";", ";"},         {"x", "x"},
                        {"/", "/"},         {"\u00e9", "\x82"}, {"\u00b0", "\xF8"}, {"\u00b5", "\xE6"},
                        {"\u00b2", "\xFD"}, {"\u00f1", "\xA4"}, {"\u00bd", "\xAB"}, {"\u2588", "\xDB"}};

// Bytes listed in kNoise are replaced, such as \xF8 by the degree sign, and all others are copied
// unchanged. Expected text with another non-ASCII byte needs an entry in the table first.
std::string Utf8(const std::string& cp437) {
    std::string out;
    for (char c : cp437) {
        const Noise* found = nullptr;
        for (const auto& n : kNoise)
            if (n.cp437[0] == c) found = &n;
        out += found ? std::string(found->utf8) : std::string(1, c);
    }
    return out;
}

// The 18 significant digits of x, rounded to nearest, and the decimal exponent of the first.
struct Digits {
    // The value is d[0].d[1]d[2]... times 10^exponent, without a sign: 5000 has the digits 5000...
    // and exponent 3. The string keeps a length of 18, which Round and DigitAt rely on.
    std::string d;
    int exponent = 0;
};
Digits DigitsOf(long double x) {
    char buf[64];
    // The text looks like 5.00000000000000000e+03: one digit, a point, 17 digits, then the
    // exponent. x must be finite, which Sci and Fixed test first, since the text of an infinity
    // has no e for strchr to find.
    std::snprintf(buf, sizeof buf, "%.17Le", fabsl(x));
    Digits g;
    g.d = std::string(1, buf[0]) + std::string(buf + 2, 17);
    g.exponent = std::atoi(std::strchr(buf, 'e') + 1);
    if (x == 0) g.exponent = 0;
    return g;
}
// Keeps n digits, halves away from zero; a carry out of the first digit makes 1 and raises the exponent.
void Round(Digits& g, int n) {
    if (n >= 18) return;
    // A negative n means that the first digit lies more than one place beyond the last one kept,
    // so the value rounds to zero. 0.0000058 with four decimals has exponent -6 and gives n = 4 -
    // 6 + 1 = -1.
    if (n < 0) {
        g.d.assign(18, '0');
        return;
    }
    // With n = 0 the first digit alone decides: 0.00006 at four decimals has exponent -5, its 6
    // rounds up, and the carry below turns it into digit 1 with exponent -4, which is 0.0001.
    bool up = g.d[static_cast<std::size_t>(n)] >= '5';
    std::fill(g.d.begin() + n, g.d.end(), '0');
    for (int i = n - 1; up && i >= 0; --i) {
        if (g.d[static_cast<std::size_t>(i)] == '9') {
            g.d[static_cast<std::size_t>(i)] = '0';
        } else {
            ++g.d[static_cast<std::size_t>(i)];
            up = false;
        }
    }
    // The carry ran through every kept digit. 9.999 kept to three digits becomes 000 with a carry
    // left over, so it is written as 1 followed by zeros with exponent 1 and prints as 10.00.
    if (up) {
        g.d = "1" + std::string(17, '0');
        ++g.exponent;
    }
}
// Places outside the stored digits read as zero. For 0.02 the exponent is -2, so the first decimal
// asks for index -1 and gets 0, and the second asks for index 0 and gets 2.
char DigitAt(const Digits& g, int i) { return i >= 0 && i < 18 ? g.d[static_cast<std::size_t>(i)] : '0'; }
// Text longer than the width is returned whole; callers that need a cut make it themselves.
std::string Pad(const std::string& s, int width) {
    return static_cast<int>(s.size()) < width
               ? std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s
               : s;
}
// Call it only with a value that is not finite. NaN is tested first because it compares false with
// 0 and would otherwise come out as INF.
std::string Special(long double x) { return std::isnan(x) ? "NAN" : x < 0 ? "-INF" : "INF"; }

std::string Sci(long double x, int width, int n = -1) {
    if (!std::isfinite(x)) return Pad(Special(x), width);
    // Without a given n, the width leaves room for the sign, the point and the six-character
    // exponent. Width 6 is raised to the minimum of two digits, so 5000 gives " 5.0E+0003", ten
    // characters that Pad leaves uncut.
    if (n < 0) n = std::clamp(width - 8, 2, 18);
    Digits g = DigitsOf(x);
    Round(g, n);
    std::string s(1, std::signbit(x) ? '-' : ' ');
    s += g.d[0];
    s += '.';
    s.append(g.d, 1, static_cast<std::size_t>(n) - 1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%04d", g.exponent < 0 ? '-' : '+', std::abs(g.exponent));
    return Pad(s + e, width);
}
std::string Fixed(long double x, int width, int decimals) {
    if (!std::isfinite(x)) return Pad(Special(x), width);
    Digits g = DigitsOf(x);
    if (x != 0 && g.exponent >= 36) return Sci(x, width, 18);
    // The digits to keep are those before the point plus the decimals. 289.715 with four decimals
    // has exponent 2, so 4 + 2 + 1 = 7 digits are kept. The exponent is read again afterwards,
    // because a carry may have raised it.
    Round(g, decimals + g.exponent + 1);
    std::string s = std::signbit(x) ? "-" : "";
    if (g.exponent < 0)
        s += '0';
    else
        for (int i = 0; i <= g.exponent; ++i) s += DigitAt(g, i);
    s += '.';
    for (int j = 1; j <= decimals; ++j) s += DigitAt(g, g.exponent + j);
    return Pad(s, width);
}
std::string TrimmedSci(float x, int width) {
    std::string s = Sci(x, width);
    // Zeros after the exponent's sign are removed while at least one digit remains: " 3.2E+0004"
    // becomes " 3.2E+4" and is padded back to ten characters. E+0000 keeps its last 0.
    std::size_t e = s.find('E');
    if (e != std::string::npos)
        while (e + 3 < s.size() && s[e + 2] == '0') s.erase(e + 2, 1);
    return s.size() >= static_cast<std::size_t>(width) ? s.substr(0, static_cast<std::size_t>(width))
                                                       : Pad(s, width);
}

std::string Report(float t) {
    // The lower bound is compared in extended precision. The float nearest 0.01 is slightly
    // smaller than 0.01L and so takes the exponent form; a comparison with 0.01f would pick the
    // fixed form instead.
    std::string temperature = t >= 10 && t < 32000                ? Sci(t, 6)
                              : (long double)t >= 0.01L && t < 10 ? Fixed(t, 6, 2)
                                                                  : TrimmedSci(t, 10);
    // The quotient is rounded to double before it is scaled to microns, and that order of rounding
    // can show in the last printed digits. 5000 K gives 5.7943E-7 m, printed as 0.5794.
    double peak = static_cast<double>(0.00289715L / static_cast<long double>(static_cast<double>(t)));
    // The peak's text is held in twelve characters: a longer one loses its last digits.
    return "T=" + temperature + "\xF8, wavelength at peak intensity =" +
           Fixed(static_cast<long double>(peak) * 1000000.0f, 8, 4).substr(0, 12) + " microns.";
}

std::string Real(double v) {
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    char buf[40];
    // Seventeen significant digits tell any two doubles apart, so comparing these strings compares
    // the values exactly.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// What a typed number token reads as, rounded to double as the line reader rounds it (0 when malformed).
double ValueOf(const std::string& token) {
    char* end = nullptr;
    // strtold stops at the first character it cannot use, and the token counts only if it was used
    // up: 5E, 1-2 and 2..5 give 0, while +7 gives 7. 1E39 passes here as a double and is refused
    // later as a float.
    long double v = std::strtold(token.c_str(), &end);
    // Beyond the extended range the number is refused, as is anything malformed.
    return *end == 0 && std::isfinite(v) ? static_cast<double>(v) : 0.0;
}

// Whether the radiance axis top, 1.25 times the peak radiance of the hottest temperature, stays finite in
// single precision.
bool Scales(float hottest) {
    // hottest must be above 0, since it is a divisor; the caller checks that first. lambda * t is
    // the same constant for every temperature, so only lambda to the fifth power makes the peak
    // grow. The cast to float turns a top beyond the float range into an infinity.
    long double t = hottest, lambda = 0.00289715L / t;
    long double peak =
        3.741774873362e-16L / (powl(lambda, 5) * (expl(0.0143876866033339L / (lambda * t)) - 1));
    return std::isfinite(static_cast<float>(1.25L * peak));
}

// The answers of one driver run, taken in order.
struct Answers {
    // A reference, so the driver's result must outlive this object. The position only moves
    // forward, and the calls must follow the order of the screen and state commands in the script.
    const std::vector<std::string>& lines;
    std::size_t at = 0;
    std::vector<std::string> Screen() {
        std::vector<std::string> rows;
        // Each row line starts with eight characters such as "row 07: ", which are cut off. If the
        // program ended early, fewer than 25 rows come back, and the caller's size check stops the
        // test before it indexes them.
        for (int i = 0; i < 25 && at < lines.size(); ++i) rows.push_back(lines[at++].substr(8));
        return rows;
    }
    std::map<std::string, std::string> State() {
        std::map<std::string, std::string> v;
        while (at < lines.size()) {
            const std::string& l = lines[at++];
            std::size_t colon = l.find(": ");
            if (colon != std::string::npos) v[l.substr(0, colon)] = l.substr(colon + 2);
            // RadianceTop closes a state answer. Stopping there leaves the next answer unread for
            // the next call.
            if (l.rfind("RadianceTop: ", 0) == 0) break;
        }
        return v;
    }
};

struct Cycle {
    std::string typed;                // the temperature line, UTF-8
    std::vector<std::string> screen;  // rows 4.. as the screen should show them, code page 437
    std::string kelvin, units, maxTemp, minTemp;
    bool plottable = false;
    std::vector<std::string> ranges;  // range lines typed, the last one accepted
    // refused and range grow together with ranges, one entry for each line typed, so index k means
    // the same attempt in all three.
    std::vector<bool> refused;
    std::vector<std::pair<double, double>> range;
};

}  // namespace lines

TEST(Dialogue, RandomLines) {
    using namespace lines;
    scenario::Random random;
    SCOPED_TRACE(random.Note());
    auto pick = [&](int n) { return random.Pick(n); };
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>('0' + pick(10));
        return s;
    };
    // The forms aim at the limits as well as at ordinary values: exponents reach 40, past the
    // float range, and the fixed lists hold the values at which refusal or number form changes.
    // Each form holds a digit, so the text next to it is never mistaken for part of an empty
    // number.
    auto number = [&]() -> std::string {
        switch (pick(9)) {
            case 0:
                return digits(1 + pick(5));
            case 1:
                return digits(1 + pick(3)) + "." + digits(1 + pick(3));
            case 2:
                return "." + digits(1 + pick(2));
            case 3:
                return digits(1) + "." + digits(pick(3)) + "E" + (pick(2) ? "-" : "") +
                       std::to_string(pick(41));
            case 4:
                return "-" + digits(1 + pick(3));
            case 5:
                return std::vector<std::string>{
                    "0", "1E-6", "9.9E-7", "1E39", "31999", "32000", "9.999"}[pick(7)];
            // Malformed or out of range; each still holds a digit, so the unit letter after it is its own.
            case 6:
                return std::vector<std::string>{"5E", "1-2", "+7", "1E4999", "2..5"}[pick(5)];
            default:
                return std::to_string(100 + pick(20000));
        }
    };
    auto noise = [&](int n) {
        std::pair<std::string, std::string> s;  // UTF-8, code page 437
        for (int i = 0; i < n; ++i) {
            const Noise& c = kNoise[pick(static_cast<int>(std::size(kNoise)))];
            s.first += c.utf8;
            s.second += c.cp437;
        }
        return s;
    };
    // The empty entries leave the number in kelvin. " C" puts a space before its letter, so the
    // code below takes the unit from the last character.
    const char* units[] = {"", "", "", "C", "F", "K", "c", "f", " C"};

    // The whole script and its predictions are made first, then the program runs once and the
    // answers are read back. A screen or state command added here needs a matching read in the
    // checking loop, or all later answers shift.
    std::ostringstream script;
    std::vector<Cycle> cycles;
    const int count = 12;
    for (int n = 0; n < count; ++n) {
        Cycle c;
        std::string cp437;
        const std::string refusal = "Temperatures must be >= 1E-6\xF8";
        std::vector<float> entered;
        std::vector<char> unit;
        int tokens = 1 + pick(12);
        std::string lastSeparator;
        // The line is kept short by its columns, not its UTF-8 bytes. The loop may therefore stop
        // before the planned number of tokens, which is why the separator really written last is
        // remembered for the trailing test below.
        for (int i = 0; i < tokens && cp437.size() < 60; ++i) {
            std::string num = number(), u = units[pick(static_cast<int>(std::size(units)))];
            auto sep = noise(1 + pick(2));
            if (i + 1 == tokens) sep = pick(3) ? std::pair<std::string, std::string>{} : noise(1 + pick(2));
            c.typed += num + u + sep.first;
            cp437 += num + u + sep.second;
            lastSeparator = sep.second;
            // Numbers after the tenth are still typed but add nothing to the expectations, because
            // the list has ten slots.
            if (entered.size() < 10) {
                // The number is rounded twice, to double and then to float, as the program does
                // it. 1E40 is finite after the first step and infinite after the second, so it
                // gets the upper-limit message.
                float t = static_cast<float>(ValueOf(num));
                if (std::isinf(t) && t > 0) {
                    c.screen.push_back("Temperatures must be <= 3.4E38\xF8");
                    t = 0;
                } else if (!(static_cast<long double>(t) >= 9.9E-7L)) {
                    c.screen.push_back(refusal);
                    t = 0;
                }
                entered.push_back(t);
                // Clearing bit 0x20 turns a lower-case ASCII letter into its capital. The unit is
                // stored even when the number was refused, since TempUnits shows it.
                unit.push_back(u.empty() ? 'K' : static_cast<char>(u.back() & ~0x20));
            }
        }
        // What follows the last number and is not blank takes a slot of its own, refused, up to ten.
        bool trailing = lastSeparator.find_first_not_of(' ') != std::string::npos;
        while (trailing && entered.size() < 10) {
            c.screen.push_back(refusal);
            entered.push_back(0);
            unit.push_back('K');
        }
        // Slots that were not typed are filled silently, unlike those taken by trailing text,
        // which each add a refusal line.
        while (entered.size() < 10) {
            entered.push_back(0);
            unit.push_back('K');
        }
        float maxTemp = 0, minTemp = 1E29f;
        for (int i = 0; i < 10; ++i) {
            long double e = entered[static_cast<std::size_t>(i)];
            // Zero is left alone before any conversion; otherwise a refused -10C, stored as 0,
            // would turn into 273.15 K and gain a report.
            float t = e == 0                                     ? 0.0f
                      : unit[static_cast<std::size_t>(i)] == 'C' ? static_cast<float>(e + 273.15L)
                      : unit[static_cast<std::size_t>(i)] == 'F'
                          ? static_cast<float>((e - 32.0L) * (5.0L / 9.0L) + 273.15L)
                          : static_cast<float>(e);
            if (i > 0) {
                c.kelvin += ' ';
                c.units += ' ';
            }
            c.kelvin += Real(t);
            c.units += unit[static_cast<std::size_t>(i)];
            if (t > maxTemp) maxTemp = t;
            if (t != 0 && t < minTemp) minTemp = t;
            if (t != 0) c.screen.push_back(Report(t));
        }
        // Scales divides by its argument, so the test for a temperature above 0 has to come first.
        c.plottable = maxTemp > 0 && Scales(maxTemp);
        c.maxTemp = Real(maxTemp);
        c.minTemp = Real(minTemp);
        script << "type " << c.typed << "\nkey Enter\nscreen\nstate\n";
        if (!c.plottable) {
            c.screen.push_back(
                maxTemp > 0 ? "Temperatures above 4.6E8\xF8 cannot be plotted. Press Enter to continue..."
                            : "There is nothing to plot. Press Enter to continue...");
            script << "type " << noise(pick(5)).first << "\nkey Enter\n";
        } else {
            // The first range line may be refused and the second may not, so every plottable cycle
            // reaches the plot display after two lines at most.
            for (int attempt = 0; attempt < 2; ++attempt) {
                std::string a = number(), b = number();
                auto sep = noise(1 + pick(2));
                std::string line;
                int form = attempt ? pick(3) : pick(5);
                if (form == 0) line = "";
                if (form == 1) line = a;
                if (form == 2) line = a + sep.first + b;
                if (form == 3) line = b + sep.first + a;
                if (form == 4) line = noise(1).first + a + sep.first + b + sep.first + number();
                double start = 0, end = 0;
                if (line.empty()) {
                    end = static_cast<double>(powl(10.0L, 4.3L - log10l(minTemp)));
                } else {
                    std::vector<std::string> tokens;
                    std::string cur;
                    // This runs over UTF-8 bytes. The bytes of a multi-byte character match no
                    // number character, so they separate tokens as the program's own characters
                    // do. The cast is needed because isdigit is undefined for negative values.
                    for (char ch : line) {
                        if (std::isdigit(static_cast<unsigned char>(ch)) ||
                            std::string("+-.E").find(ch) != std::string::npos) {
                            cur += ch;
                        } else if (!cur.empty()) {
                            tokens.push_back(cur);
                            cur.clear();
                        }
                    }
                    if (!cur.empty()) tokens.push_back(cur);
                    start = tokens.size() > 0 ? ValueOf(tokens[0]) : 0;
                    end = tokens.size() > 1 ? ValueOf(tokens[1]) : 0;
                }
                // Only a positive lone number moves to the end: 5 becomes 0 to 5, while -5 stays
                // as the start and is refused. The swap must come before the acceptance test.
                if (end == 0 && start > 0) {
                    end = start;
                    start = 0;
                }
                bool accepted = start >= 0 && end > start;
                // A refused second line is replaced before it is recorded or written to the
                // script, so prediction and input stay the same.
                if (attempt == 1 && !accepted) {
                    line = "0.5 3";
                    start = 0.5;
                    end = 3;
                    accepted = true;
                }
                c.ranges.push_back(line);
                c.refused.push_back(!accepted);
                c.range.push_back({start, end});
                // The state before the line is needed for its cursor row, which tells the checks
                // where the answer will appear on the screen.
                script << "state\ntype " << line << "\nkey Enter\nscreen\nstate\n";
                if (accepted) break;
            }
            // The pause, the plot display, and any key back to a new cycle.
            script << "type " << noise(pick(4)).first << "\nkey Enter\nstate\ntype " << noise(1).first
                   << "\n";
        }
        cycles.push_back(c);
    }
    script << "type q\nkey Enter\n";

    auto r = scenario::Run(script.str());
    Answers answers{r.lines};
    for (std::size_t n = 0; n < cycles.size(); ++n) {
        const Cycle& c = cycles[n];
        SCOPED_TRACE("cycle " + std::to_string(n) + ": type " + c.typed);
        auto screen = answers.Screen();
        auto state = answers.State();
        ASSERT_EQ(screen.size(), 25u);
        EXPECT_EQ(screen[0], "Temperatures are assumed Kelvin unless followed immediately");
        EXPECT_EQ(screen[4], "");
        // Each of the ten slots adds at most one row, a refusal or a report, and a message may
        // follow, so the expected rows run from 5 to 15 at most.
        for (std::size_t i = 0; i < c.screen.size() && 5 + i < 25; ++i)
            EXPECT_EQ(screen[5 + i], Utf8(c.screen[i])) << "row " << 5 + i;
        EXPECT_EQ(state["KelvinTemps"], c.kelvin);
        EXPECT_EQ(state["TempUnits"], c.units);
        EXPECT_EQ(state["MaxTemp"], c.maxTemp);
        // A cycle without a plot wrote no further screen or state commands, so reading on would
        // take the next cycle's answers.
        if (!c.plottable) continue;
        EXPECT_EQ(state["MinTemp"], c.minTemp);
        for (std::size_t k = 0; k < c.ranges.size(); ++k) {
            SCOPED_TRACE("range line: " + c.ranges[k]);
            auto before = answers.State();
            auto rows = answers.Screen();
            auto after = answers.State();
            ASSERT_EQ(rows.size(), 25u);
            // The rows below the input row: the refusal, or the pause prompt.
            const auto below = static_cast<std::size_t>(std::stoi(before["CursorRow"]) + 1);
            // CursorRow counts from 0 like the rows, so an input on row 10 is answered from
            // rows[11]. A refusal needs two rows, and both must lie on the 25-row screen.
            ASSERT_LE(below + 1, 24u);
            if (c.refused[k]) {
                EXPECT_EQ(rows[below], "Wavelengths must be > 0 and ending wavelength");
                EXPECT_EQ(rows[below + 1], "  must be greater than beginning.");
                continue;
            }
            if (c.ranges[k].empty()) {
                EXPECT_EQ(after["RangeStart"], "0");
                // The default end comes from a logarithm and a power, which may differ in the last
                // bits, so it gets a relative tolerance. Typed values are only rounded and must
                // match digit for digit.
                EXPECT_NEAR(std::strtod(after["RangeEnd"].c_str(), nullptr), c.range[k].second,
                            c.range[k].second * 1e-12);
            } else {
                EXPECT_EQ(after["RangeStart"], Real(c.range[k].first));
                EXPECT_EQ(after["RangeEnd"], Real(c.range[k].second));
            }
            EXPECT_EQ(rows[below], "Press Enter to continue...");
        }
        auto display = answers.State();
        EXPECT_EQ(display["TextMode"], "false");
        // The list is the same temperatures, in the plot's order.
        auto sorted = [](const std::string& list) {
            std::istringstream in(list);
            std::vector<double> v;
            for (std::string x; in >> x;) v.push_back(std::strtod(x.c_str(), nullptr));
            std::sort(v.begin(), v.end());
            return v;
        };
        // Both lists are sorted as numbers, so the order is not tested here, but a lost, changed
        // or repeated temperature would still show.
        EXPECT_EQ(sorted(display["KelvinTemps"]), sorted(c.kelvin));
    }
    EXPECT_EQ(r.lines.back(), "exit 0");
    EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
