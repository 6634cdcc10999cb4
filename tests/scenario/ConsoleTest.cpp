// The console screen: rows, the bottom row, row 1 after an input on row 24, overpaint
// and repaint, font cells by screen width, and the pixels of the text cells.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/Scenario.h"

namespace {

const std::string kFirst = "Wavelengths must be > 0 and ending wavelength";
const std::string kSecond = "  must be greater than beginning.";

// Nine reports fill rows 5 to 13; then each refused range writes two lines and reads one.
const std::string kNineReports = "type 5000 6000 7000 8000 9000 1 2 3 4\nkey Enter\n";

TEST(Console, BottomRowIsOverwrittenAndAnInputThereSendsOutputToRowOne) {
    auto r = scenario::Run(kNineReports + "type 5 2\nkey Enter\ntype 5 2\nkey Enter\nstate\n" +
                           "type 5 2\nkey Enter\nscreen\nshown\nstate\n");
    // The third refusal lands on row 24 twice: the buffer holds the second line, the cells both.
    EXPECT_EQ(r.Starting("CursorRow: ").front(), "CursorRow: 23");
    EXPECT_EQ(r.Row(24), kSecond);
    EXPECT_EQ(r.ShownRow(24), kSecond + kFirst.substr(kSecond.size()));
    EXPECT_EQ(r.Value("CursorRow"), "24");

    // Repainting shows only the stored line.
    auto p = scenario::Run(kNineReports + "type 5 2\nkey Enter\ntype 5 2\nkey Enter\ntype 5 2\nkey Enter\n" +
                           "resize 640 400\nresize 641 400\nshown\n");
    EXPECT_EQ(p.ShownRow(24), kSecond);

    // A line read on row 24 sends the next output to row 1, over the older lines.
    auto q = scenario::Run(kNineReports + "type 5 2\nkey Enter\ntype 5 2\nkey Enter\ntype 5 2\nkey Enter\n" +
                           "type 5 2\nkey Enter\nscreen\nstate\n");
    EXPECT_EQ(q.Row(1), kFirst);
    EXPECT_EQ(q.Row(2), kSecond);
    EXPECT_EQ(q.Row(0), "Temperatures are assumed Kelvin unless followed immediately");
    EXPECT_EQ(q.Value("CursorRow"), "3");
}

TEST(Console, ResizeRedrawsEveryRowAnchoredToTheNewTop) {
    std::string png = scenario::TempPath("resized.png");
    auto r = scenario::Run("type 5000\nkey Enter\nresize 700 500\nstate\nshown\ngrab " + png + "\n");
    EXPECT_EQ(r.Value("ClientWidth"), "700");
    EXPECT_EQ(r.Value("ClientHeight"), "500");
    EXPECT_EQ(r.ShownRow(0), "Temperatures are assumed Kelvin unless followed immediately");
    EXPECT_EQ(r.ShownRow(6), "");  // the empty line written after the input
    EXPECT_EQ(r.ShownRow(5), "T= 5.0E+0003\u00b0, wavelength at peak intensity =  0.5794 microns.");
    auto img = scenario::ReadPng(png);
    ASSERT_EQ(img.width, 700);
    ASSERT_EQ(img.height, 500);
    // Row 0 hangs from the top edge: ink in its cells, none in the row below the last written one.
    int inkTop = 0, inkBelow = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 700; ++x) inkTop += img.Dark(x, y);
    for (int y = 16 * 17; y < 500; ++y)
        for (int x = 0; x < 700; ++x) inkBelow += img.Dark(x, y);
    EXPECT_GT(inkTop, 100);
    EXPECT_EQ(inkBelow, 0);
    std::remove(png.c_str());
}

struct CellCase {
    int screenWidth;
    int cellHeight, cellWidth;
    int clientWidth;
};

// The first client area holds 80 × 25 cells and, below the last row, the font's descent.
TEST(Console, FontCellsFollowTheScreenWidth) {
    const CellCase cases[] = {
        {640, 12, 8, 640}, {800, 16, 8, 640}, {1024, 20, 9, 720}, {801, 20, 9, 720}, {639, 20, 9, 639}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenWidth);
        std::string config = scenario::TempPath("screen.json");
        {
            std::ofstream f(config);
            f << "{\"screens\":[{\"name\":\"S\",\"x\":0,\"y\":0,\"width\":" << c.screenWidth
              << ",\"height\":" << 480 + 40 * (c.screenWidth > 700) * 10 << "}]}";
        }
        auto r = scenario::Run("state\n", {{"QT_QPA_PLATFORM", "offscreen:configfile=" + config}});
        EXPECT_EQ(r.Value("ScreenWidth"), std::to_string(c.screenWidth));
        EXPECT_EQ(r.Value("CellHeight"), std::to_string(c.cellHeight));
        EXPECT_EQ(r.Value("CellWidth"), std::to_string(c.cellWidth));
        EXPECT_EQ(r.Value("AveCharWidth"), std::to_string(c.cellWidth));
        if (c.screenWidth != 639) {
            EXPECT_EQ(r.Value("ClientWidth"), std::to_string(c.clientWidth));
            EXPECT_EQ(r.Value("ClientHeight"), std::to_string(scenario::ShellClientHeight(c.cellHeight)));
        }
        std::remove(config.c_str());
    }
}

struct ShellCase {
    int width, height;  // the screen, in device pixels
    int scale;          // QT_SCALE_FACTOR
};

// At the size the window opens with, the bottom row shows whole: the cursor under its baseline lies inside
// the client area, in either shape, and the cells typed there (descenders included) are pel for pel those of
// the same text typed on row 3.
TEST(Console, TheBottomRowShowsWholeAtTheFirstSize) {
    const ShellCase cases[] = {
        {640, 480, 1}, {800, 600, 1}, {1024, 768, 1}, {2048, 1536, 2}, {1920, 1080, 2}};
    const std::string typed = "gjpqy";
    std::string refusals;  // after one temperature, the 13th refused range is read on row 24
    for (int i = 0; i < 13; ++i) refusals += "type 5 2\nkey Enter\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.scale));
        // A folder of the run's own, gone however the case ends.
        const support::ScratchDir dir("console");
        const std::string config = dir.Path("shell.json"), bottom = dir.Path("row24.png"),
                          third = dir.Path("row3.png");
        std::ofstream(config) << "{\"screens\":[{\"name\":\"S\",\"x\":0,\"y\":0,\"width\":" << c.width
                              << ",\"height\":" << c.height << "}]}";
        const support::Env env = {{"QT_QPA_PLATFORM", "offscreen:configfile=" + config},
                                  {"QT_SCALE_FACTOR", std::to_string(c.scale)}};
        auto r = scenario::Run("type 5000\nkey Enter\n" + refusals + "type " + typed + "\nstate\ngrab " +
                                   bottom + "\nkey Insert\nstate\n",
                               env);
        auto q = scenario::Run("type " + typed + "\ngrab " + third + "\n", env);
        EXPECT_EQ(r.Value("CursorRow"), "24");
        const int height = std::stoi(r.Value("ClientHeight")), cell = std::stoi(r.Value("CellHeight"));
        const int pitch = std::stoi(r.Value("AveCharWidth"));
        const auto cursors = r.Starting("Cursor: ");
        ASSERT_EQ(cursors.size(), 2u) << r.err;
        for (const std::string& cursor : cursors) {
            int x = 0, y = 0, w = 0, h = 0;
            ASSERT_EQ(std::sscanf(cursor.c_str(), "Cursor: %d %d %d %d", &x, &y, &w, &h), 4);
            EXPECT_GE(y, 0) << cursor;
            EXPECT_LE(y + h, height) << cursor;
        }
        const auto a = scenario::ReadPng(bottom), b = scenario::ReadPng(third);
        ASSERT_EQ(a.height, c.scale * height);
        const int descent = scenario::ConsoleDescent(cell), k = c.scale;
        const int top24 = k * (cell * 24 + descent), top3 = k * (cell * 3 + descent);
        ASSERT_LE(top24 + k * cell, a.height) << "row 24 is cut at the client's lower edge";
        int differ = 0, inkBelowBaseline = 0;
        for (int y = 0; y < k * cell; ++y)
            for (int x = 0; x < k * pitch * static_cast<int>(typed.size()); ++x) {
                differ += a.Grey(x, top24 + y) != b.Grey(x, top3 + y);
                if (y >= k * (cell - descent)) inkBelowBaseline += a.Dark(x, top24 + y);
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(inkBelowBaseline, 0) << "no descender shows";
    }
}

TEST(Console, EachCharacterInksOnlyItsOwnCellBlackOnWhite) {
    std::string png = scenario::TempPath("cells.png");
    scenario::Run("grab " + png + "\n");
    auto img = scenario::ReadPng(png);
    ASSERT_EQ(img.width, 640);
    const std::string rows[] = {"Temperatures are assumed Kelvin unless followed immediately",
                                "  by C or F for Celsius or Fahrenheit.",
                                "Enter list of temperatures to be shown, (up to 10), or blank line to quit."};
    const int w = 8, h = 16;
    // A cell reaches from the descent below its baseline up to the cell height.
    const int descent = scenario::ConsoleDescent(h);
    auto nonWhite = [&](int x, int y) {
        const unsigned char* p = img.At(x, y);
        return p[0] < 250 || p[1] < 250 || p[2] < 250;
    };
    for (int r = 0; r < 3; ++r) {
        for (int k = 1; k <= 80; ++k) {
            int ink = 0, dark = 0;
            for (int y = h * r + descent; y < h * (r + 1) + descent; ++y) {
                for (int x = (k - 1) * w; x < k * w; ++x) {
                    ink += nonWhite(x, y);
                    dark += img.Dark(x, y);
                }
            }
            bool blank = k > static_cast<int>(rows[r].size()) || rows[r][k - 1] == ' ';
            SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(k));
            if (blank)
                EXPECT_EQ(ink, 0);  // nothing of a neighbour, above or below, reaches into it
            else
                EXPECT_GT(dark, 0);
        }
    }
    // Whatever is not ink is pure white: no theme colour.
    const unsigned char* p = img.At(600, 390);
    EXPECT_EQ(p[0] + p[1] + p[2], 3 * 255);
    std::remove(png.c_str());
}

TEST(Console, AfterThePlotTheConsoleComesBackExactly) {
    // The plot changes the page set-up and the fonts; the saved state brings the console back cell for cell.
    std::string before = scenario::TempPath("before.png"), after = scenario::TempPath("after.png");
    auto r = scenario::Run("grab " + before + "\ntype 5000\nkey Enter\nkey Enter\nkey Enter\nkey x\ngrab " +
                           after + "\nstate\n");
    EXPECT_EQ(r.Value("TextMode"), "true");
    auto a = scenario::ReadPng(before), b = scenario::ReadPng(after);
    ASSERT_GT(a.width, 0);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_TRUE(a.rgb == b.rgb);
    std::remove(before.c_str());
    std::remove(after.c_str());
}

}  // namespace
