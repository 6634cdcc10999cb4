// Keys as the window system delivers them: characters with and without a code
// page 437 form, key storms, and what ends the plot display.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "tests/support/Scenario.h"

namespace {

TEST(Keyboard, CodePageCharactersEnterTheLineOthersDoNot) {
    auto r = scenario::Run("type \u00e9\u00b0\u00b5\u00b2\u00f1\u20ac\u03bcz\nedit\n");
    // The euro sign has no code page 437 form; Greek mu is not the micro sign's code.
    EXPECT_EQ(r.Value("edit"), "\u00e9\u00b0\u00b5\u00b2\u00f1z");
}

TEST(Keyboard, AnyPressEndsTheDisplayButNotAReleaseNorF10) {
    for (const char* keys : {"type \u20ac", "key Shift", "press Ctrl", "key Esc", "repeat a 2", "key F1"}) {
        SCOPED_TRACE(keys);
        auto r = scenario::Run(std::string("type 5000\nkey Enter\nkey Enter\nkey Enter\nrelease a\nkey F10\nkey Esc\n") +
                               "state\n" + keys + "\nstate\n");
        auto text = r.Starting("TextMode: ");
        ASSERT_EQ(text.size(), 2u);
        // The key that ended the display leaves the next line untouched (Esc's release does not finish it).
        EXPECT_EQ(r.Value("InputActive"), "true");
        // F10 opens the menu (Esc closes it) and the display stays.
        EXPECT_EQ(text[0], "TextMode: false");
        EXPECT_EQ(text[1], "TextMode: true");
    }
}

TEST(Keyboard, StormsNeverCrashOrCorruptTheLine) {
    std::mt19937 rng(1222);
    const char* keys[] = {"Enter", "Esc", "Backspace", "Delete", "Home", "End", "Left", "Right", "Up", "Down",
                          "Insert", "Tab", "Space", "Shift", "Ctrl", "Alt", "F1", "F5", "F12", "a", "1",
                          "\u20ac", "\u00e9", ".", "q"};
    const char* verbs[] = {"key", "press", "release", "repeat"};
    std::ostringstream script;
    std::uniform_int_distribution<int> key(0, 24), verb(0, 3), size(0, 900);
    for (int i = 0; i < 400; ++i) {
        int v = verb(rng);
        const char* k = keys[key(rng)];
        if (std::string(k) == "q" || std::string(k) == "Enter" || std::string(k) == "Esc") k = "Left";
        script << verbs[v] << " " << k << (v == 3 ? " 3" : "") << "\n";
        if (i % 50 == 0) script << "resize " << size(rng) << " " << size(rng) << "\n";
        if (i % 97 == 0) script << "resize 0 0\nresize 640 400\n";
    }
    script << "edit\nstate\n";
    auto r = scenario::Run(script.str());
    std::string line = r.Value("edit");
    int cursor = std::stoi(r.Value("cursor"));
    EXPECT_LE(line.size(), 255u * 2);
    EXPECT_GE(cursor, 1);
    EXPECT_EQ(r.Value("InputActive"), "true");
    EXPECT_EQ(r.lines.back(), "exit 0");
}

}  // namespace
