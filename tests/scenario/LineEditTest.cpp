// The line editor as a user drives it: each row types keys at the temperature
// prompt (row 3) and checks the line being edited, the cursor and what the row shows.

#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(cursors[0], "Cursor: 0 " + std::to_string(400 - 16 * 4 - 2) + " 8 2");
    EXPECT_EQ(cursors[1], "Cursor: 0 " + std::to_string(400 - 16 * 4 - 2) + " 8 4");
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

TEST(LineEdit, RepaintRemovesTypedTextButTheLineKeepsIt) {
    auto r = scenario::Run("type 12345\nresize 600 400\nshown\nedit\ntype 6\nshown\nedit\n");
    auto rows = r.Starting("shown 03: ");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "shown 03: ");
    EXPECT_EQ(rows[1], "shown 03:      6");
    EXPECT_EQ(r.Value("edit"), "123456");
}

}  // namespace
