// The line editor as a user drives it: each row types keys at the temperature
// prompt (row 3) and checks the line being edited, the cursor and what the row shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/Scenario.h"

namespace {

struct EditCase {
    const char* name;
    const char* keys;  // driver commands, one per line
    const char* line;  // the line being edited afterwards
    int cursor;
    const char* shown;  // what row 3 shows
};

const EditCase kCases[] = {
    {"overwrite appends", "type abcd", "abcd", 5, "abcd"},
    {"overwrite replaces one cell", "type abcd\nkey Home\ntype X", "Xbcd", 2, "Xbcd"},
    {"insert shifts the rest", "key Insert\ntype abcd\nkey Home\ntype X", "Xabcd", 2, "Xabcd"},
    {"backspace in the middle", "type abcd\nkey Left\nkey Left\nkey Backspace", "acd", 2, "acd"},
    {"backspace at the end", "type abcd\nkey Backspace", "abc", 4, "abc"},
    {"backspace at column one", "type ab\nkey Home\nkey Backspace", "ab", 1, "ab"},
    {"delete at the cursor", "type abcd\nkey Home\nkey Right\nkey Delete", "acd", 2, "acd"},
    {"delete at the end does nothing", "type abcd\nkey Delete", "abcd", 5, "abcd"},
    {"right past the end appends blanks", "type ab\nkey Right\nkey Right\ntype c", "ab  c", 6, "ab  c"},
    {"end after home", "type abc\nkey Home\nkey End\ntype d", "abcd", 5, "abcd"},
    {"left stops at column one", "type a\nkey Left\nkey Left\ntype b", "b", 2, "b"},
    {"held left moves once, on release", "type abc\nrepeat Left 5", "abc", 3, "abc"},
    {"a press of a virtual key does nothing", "type abc\npress Home", "abc", 4, "abc"},
    {"a release without its press does nothing", "type abc\nrelease Home\nrelease Esc", "abc", 4, "abc"},
    {"tab and control keys enter nothing", "type a\nkey Tab\nkey Up\nkey F1\ntype b", "ab", 3, "ab"},
};

TEST(LineEdit, ActionTable) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto r = scenario::Run(std::string(c.keys) + "\nedit\nshown\n");
        EXPECT_EQ(r.Value("edit"), c.line);
        EXPECT_EQ(r.Value("cursor"), std::to_string(c.cursor));
        EXPECT_EQ(r.ShownRow(3), c.shown);
        EXPECT_EQ(r.exitCode, 0);
    }
}

TEST(LineEdit, InsertModeSurvivesTheLineAndShapesTheCursor) {
    // Insert mode switched on in one line is still on in the next; each input starts with the thin cursor.
    auto r = scenario::Run(
        "state\nkey Insert\nstate\ntype 5000\nkey Enter\nstate\ntype 12\nkey Home\ntype 0\nedit\n");
    auto cursors = r.Starting("Cursor: ");
    ASSERT_EQ(cursors.size(), 3u);
    const std::string row3 = std::to_string(std::stoi(r.Value("ClientHeight")) - 16 * 4 - 2);
    EXPECT_EQ(cursors[0], "Cursor: 0 " + row3 + " 8 2");
    EXPECT_EQ(cursors[1], "Cursor: 0 " + row3 + " 8 4");
    EXPECT_EQ(r.Starting("InsertMode: ").back(), "InsertMode: true");
    EXPECT_EQ(cursors[2].substr(cursors[2].rfind(' ') + 1), "2");
    EXPECT_EQ(r.Value("edit"), "012");
}

TEST(LineEdit, EscBlanksEightyColumnsAndDeliversAnEmptyLine) {
    // At the range prompt an empty line takes the default scale, so Esc moves on at once.
    auto r = scenario::Run("type 5000\nkey Enter\ntype 123456789\nkey Esc\nscreen\nshown\nstate\n");
    EXPECT_EQ(r.Row(10), "Press Enter to continue...");
    EXPECT_EQ(r.ShownRow(9), "");
    EXPECT_EQ(r.Value("RangeStart"), "0");
    EXPECT_NEAR(std::stod(r.Value("RangeEnd")), 3.990525, 5e-7);  // the default scale for 5000 K
}

TEST(LineEdit, TheLineEndsAt255Characters) {
    std::string full(255, 'a');
    // The 256th printable character finishes the line and is lost: the line holds no numbers.
    auto r = scenario::Run("type " + full + "b\nscreen\nstate\n");
    EXPECT_EQ(r.Row(5), "Temperatures must be >= 1E-6\u00b0");
    EXPECT_EQ(r.Row(14), "Temperatures must be >= 1E-6\u00b0");
    EXPECT_EQ(r.Row(15), "There is nothing to plot. Press Enter to continue...");
    // Right stops at 255 and an insert into a full line is dropped.
    auto s = scenario::Run("type " + std::string(254, 'a') +
                           "\nkey Right\nkey Right\nedit\nkey Home\nkey Insert\ntype x\nedit\n");
    auto edits = s.Starting("edit: ");
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0], "edit: " + std::string(254, 'a') + " ");
    EXPECT_EQ(edits[1], edits[0]);
    EXPECT_EQ(s.Starting("cursor: ").front(), "cursor: 256");
    EXPECT_EQ(s.Starting("cursor: ").back(), "cursor: 1");
}

// Up and Down bring back the lines each prompt read before in this run, newest first, and Down goes on to the
// line being typed; a recalled line is edited and delivered as a typed one. Blank lines (an Esc) are not
// kept, nor a line equal to the one kept last; the pause keeps nothing. Up and Down act when released, once a
// press.
TEST(LineEdit, UpAndDownRecallTheLinesEachPromptRead) {
    const std::string toNextPrompt = "key Enter\nkey x\n";  // the pause, then the plot display
    const std::string cycles = "type 5000\nkey Enter\ntype 1 3\nkey Enter\n" + toNextPrompt +
                               "type  6000 300 \nkey Enter\nkey Esc\n" + toNextPrompt +
                               "type 6000 300\nkey Enter\ntype 2 4\nkey Enter\n" + toNextPrompt;
    const struct {
        const char* keys;
        const char* line;  // the line being edited afterwards, and so what its row shows
        bool state = false;
    } temperatures[] = {
        {"type 7", "7"},
        {"key Up", "6000 300"},
        {"key Up", "5000"},  // the shorter line blanks what is left of the longer
        {"key Up", "5000"},  // no earlier line
        {"key Down", "6000 300"},
        {"key Down", "7"},  // the line being typed
        {"key Down", "7"},
        {"press Up", "7"},
        {"release Up", "6000 300", true},
        {"key Down", "7"},
        {"repeat Up 3", "6000 300"},  // one step for the held key, however often it repeats
        {"repeat Up 3", "5000"},
        {"key Home\ntype 9", "9000"},  // edited as a typed line
    };
    const struct {
        const char* keys;
        const char* line;
    } ranges[] = {
        {"key Up", "2 4"}, {"key Up", "1 3"},  // the Esc line is not kept
        {"key Up", "1 3"}, {"key Down", "2 4"}, {"key Down", ""}, {"key Up", "2 4"},
    };
    std::string script = cycles;
    std::vector<std::string> lines, shown;
    for (const auto& t : temperatures) {
        script += std::string(t.keys) + "\nedit\nshown\n" + (t.state ? "state\n" : "");
        lines.push_back(std::string("edit: ") + t.line);
        shown.push_back(std::string("shown 03: ") + t.line);
    }
    script += "state\nkey Enter\nstate\n";
    for (const auto& r : ranges) {
        script += std::string(r.keys) + "\nedit\n";
        lines.push_back(std::string("edit: ") + r.line);
    }
    // The pause recalls nothing; the next temperature prompt has the edited line as its newest.
    script += "key Enter\nstate\nkey Up\nedit\n" + toNextPrompt + "key Up\nedit\nkey Up\nedit\nkey Esc\n";
    for (const char* line : {"", "9000", "6000 300"}) lines.push_back(std::string("edit: ") + line);

    const auto r = scenario::Run(script);
    EXPECT_EQ(r.Starting("edit: "), lines);
    const auto rows = r.Starting("shown 03: ");
    ASSERT_GE(rows.size(), shown.size());
    EXPECT_EQ(std::vector<std::string>(rows.end() - static_cast<long>(shown.size()), rows.end()), shown);
    // The cursor stands after the recalled line and was moved there, not re-made.
    const auto cursors = r.Starting("Cursor: ");
    ASSERT_EQ(cursors.size(), 4u) << r.err;
    EXPECT_EQ(cursors[0],
              "Cursor: 64 " + std::to_string(std::stoi(r.Value("ClientHeight")) - 16 * 4 - 2) + " 8 2");
    // Enter delivered the edited recalled line; the range the recalled one.
    const auto kelvin = r.Starting("KelvinTemps: ");
    ASSERT_EQ(kelvin.size(), 4u);
    EXPECT_EQ(kelvin[2], "KelvinTemps: 9000 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(r.Starting("RangeEnd: ").back(), "RangeEnd: 4");
    EXPECT_EQ(r.Starting("RangeStart: ").back(), "RangeStart: 2");
    // Esc after a recall still delivers the empty line, which ends the program at this prompt.
    EXPECT_EQ(r.lines.back(), "exit 0");
}

// A repaint (whatever brings it: a resize, a size given back, a resize under the About box) draws the line
// being typed again on its row and puts the cursor back at its column, measured from the new top edge; the
// screen buffer still holds only the written lines, and editing goes on from where the cursor stands.
TEST(LineEdit, RepaintKeepsTheTypedLineAndTheCursor) {
    // Nine reports and three refused ranges put the input on row 24, over a written line.
    const std::string bottomRow =
        "type 5000 6000 7000 8000 9000 1 2 3 4\nkey Enter\n" +
        std::string("type 5 2\nkey Enter\ntype 5 2\nkey Enter\ntype 5 2\nkey Enter\n");
    const struct {
        const char* name;
        std::string before;   // puts the input on its row
        std::string repaint;  // what makes the repaint
        std::string after;    // what hands the keyboard back
        int row;              // the input row
    } cases[] = {
        {"larger", "", "resize 740 523", "", 3},
        {"the same size again", "resize 640 400\n", "resize 100 100\nresize 640 400", "", 3},
        {"under the About box", "", "menu 12\nresize 700 480", "key Enter", 3},
        {"on row 24, over a written line", bottomRow, "resize 740 523", "", 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of the run's own, gone however the case ends.
        const support::ScratchDir dir("line-edit");
        const std::string before = dir.Path("typed-before.png"), after = dir.Path("typed-after.png");
        // The cursor two columns left of the end: its column is not the line's end.
        const std::string queries = "state\nscreen\nshown\nedit\ngrab ";
        auto r =
            scenario::Run(c.before + "type 6000 5000\nkey Left\nkey Left\n" + queries + before + "\n" +
                          c.repaint + "\n" + queries + after + "\n" + c.after + "\ntype 9\nedit\nshown\n");
        const auto cursors = r.Starting("Cursor: "), heights = r.Starting("ClientHeight: ");
        const auto rows = r.Starting("row "),
                   shown = r.Starting((c.row < 10 ? "shown 0" : "shown ") + std::to_string(c.row) + ": ");
        const auto edits = r.Starting("edit: "), columns = r.Starting("cursor: ");
        ASSERT_EQ(cursors.size(), 2u) << r.err;
        ASSERT_EQ(rows.size(), 50u);
        ASSERT_EQ(shown.size(), 3u);
        ASSERT_EQ(edits.size(), 3u);
        const std::string typed = "6000 5000";
        EXPECT_EQ(edits[0], "edit: " + typed);
        EXPECT_EQ(edits[1], edits[0]);
        EXPECT_EQ(columns[1], "cursor: 8");
        // What the row shows in the typed cells, before and after.
        const std::size_t prefix = std::string("shown NN: ").size();
        EXPECT_EQ(shown[0].substr(prefix, typed.size()), typed);
        EXPECT_EQ(shown[1].substr(prefix, typed.size()), typed);
        // Typed text never enters the buffer.
        EXPECT_TRUE(std::equal(rows.begin(), rows.begin() + 25, rows.begin() + 25));

        // The cursor: the same column and shape, and the same distance from the top edge.
        long x[2], y[2], w[2], h[2];
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(std::sscanf(cursors[i].c_str(), "Cursor: %ld %ld %ld %ld", &x[i], &y[i], &w[i], &h[i]),
                      4);
        const long height[2] = {std::stol(heights[0].substr(14)), std::stol(heights[1].substr(14))};
        EXPECT_EQ(x[1], x[0]);
        EXPECT_EQ(height[1] - y[1], height[0] - y[0]);
        EXPECT_EQ(w[1], w[0]);
        EXPECT_EQ(h[1], h[0]);
        EXPECT_EQ(y[1], height[1] - 16 * (c.row + 1) - 2);

        // The typed cells' pels, which hang from the top edge at both sizes.
        const auto a = scenario::ReadPng(before), b = scenario::ReadPng(after);
        const int top = 16 * c.row + scenario::ConsoleDescent(16);
        ASSERT_LE(top + 16, std::min(a.height, b.height)) << "the row's cells lie below the client area";
        int ink = 0, differ = 0;
        for (int py = top; py < top + 16; ++py)
            for (int px = 0; px < 8 * static_cast<int>(typed.size()); ++px) {
                ink += a.Dark(px, py);
                differ += a.Grey(px, py) != b.Grey(px, py);
            }
        EXPECT_GT(ink, 50);
        EXPECT_EQ(differ, 0);

        // Editing goes on at the cursor: the 9 replaces the third 0 of 5000, drawn where the line is.
        EXPECT_EQ(edits[2], "edit: 6000 5090");
        EXPECT_EQ(shown[2].substr(prefix, typed.size()), "6000 5090");
    }
}

}  // namespace
