// Ctrl+V while a line is read types the clipboard's text up to its first line end; at any other time
// it is the key press it always was.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Scenario.h"

namespace {

const std::string CtrlV = "press Ctrl\nkey v\nrelease Ctrl\n";

TEST(Paste, TypesTheTextUpToItsFirstLineEndAsTypingWould) {
    const struct {
        std::string clipboard, before, edit;
    } cases[] = {
        {"5000 300", "", "5000 300"},
        {"12\r34", "", "12"},
        // A tab is a blank, as between a spreadsheet's cells; other control codes are left out.
        {"1\t2\x01"
         "3\x7f"
         "4",
         "", "1 234"},
        {"6000 5500\t4500", "", "6000 5500 4500"},
        {"", "77", "77"},
        // Characters without a code page 437 form are left out, as typed ones are.
        {"5\u20ac0\u00b0C \u03bc\u00b5", "", "50\u00b0C \u00b5"},
        // Typed at the cursor, in the editing mode in force: insert mode pushes the rest on.
        {"99", "1234\nkey Home\nkey Insert\n", "991234"},
        {"99", "1234\nkey Home\n", "9934"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clipboard);
        auto r = scenario::Run((c.before.empty() ? "" : "type " + c.before + "\n") + "paste " + c.clipboard +
                               "\n" + CtrlV + "edit\n");
        EXPECT_EQ(r.Value("edit"), c.edit);
    }
}

TEST(Paste, ARowCopiedFromASpreadsheetGivesOneTemperaturePerCell) {
    auto r = scenario::Run("paste 6000 5500\t4500\n" + CtrlV + "key Enter\nstate\n");
    EXPECT_EQ(r.Value("KelvinTemps"), "6000 5500 4500 0 0 0 0 0 0 0");
}

TEST(Paste, TheLongestLineEndsAsTypingEndsIt) {
    // Typing the 256th character ends a full line; a paste ends there too and types no more, however
    // long the clipboard's text.
    for (const std::size_t size : {300, 1'000'000}) {
        SCOPED_TRACE(size);
        std::string text(size, '7');
        auto pasted = scenario::Run("paste " + text + "\n" + CtrlV + "screen\nstate\n");
        auto typed = scenario::Run("type " + text.substr(0, 256) + "\nscreen\nstate\n");
        for (int row = 0; row < 25; ++row) EXPECT_EQ(pasted.Row(row), typed.Row(row)) << row;
        EXPECT_EQ(pasted.Value("EnteredTemps"), typed.Value("EnteredTemps"));
        EXPECT_EQ(pasted.Value("CursorRow"), typed.Value("CursorRow"));
    }
}

TEST(Paste, OutsideALineCtrlVIsAKeyPressAsBefore) {
    // During the plot display the press of Ctrl ends the display, as every press does; V then finds
    // the next line being read.
    auto r = scenario::Run(
        "type 5000\nkey Enter\nkey Enter\nkey Enter\npaste 7000\nstate\npress Ctrl\nstate\nedit\n"
        "key v\nrelease Ctrl\nedit\n");
    auto text = r.Starting("TextMode: ");
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text[0], "TextMode: false");
    EXPECT_EQ(text[1], "TextMode: true");
    auto edits = r.Starting("edit: ");
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0], "edit: ");
    EXPECT_EQ(edits[1], "edit: 7000");
    // While a message box is open, it is a key the box does not take.
    auto box = scenario::Run("paste 7000\nmenu 12\n" + CtrlV + "key Enter\nedit\n");
    EXPECT_EQ(box.Value("edit"), "");
    // Other Ctrl letters still type nothing into a line.
    auto other = scenario::Run("paste 7000\npress Ctrl\nkey c\nkey x\nrelease Ctrl\nedit\n");
    EXPECT_EQ(other.Value("edit"), "");
}

}  // namespace
