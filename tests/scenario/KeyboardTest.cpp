// Keys as the window system delivers them: characters with and without a code
// page 437 form, key storms, and what ends the plot display.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pm/win.h"
#include "tests/support/EditorModel.h"
#include "tests/support/Random.h"
#include "tests/support/Scenario.h"
#include "tests/support/Session.h"

namespace {

TEST(Keyboard, CodePageCharactersEnterTheLineOthersDoNot) {
    auto r = scenario::Run("type \u00e9\u00b0\u00b5\u00b2\u00f1\u20ac\u03bcz\nedit\n");
    // The euro sign has no code page 437 form; Greek mu is not the micro sign's code.
    EXPECT_EQ(r.Value("edit"), "\u00e9\u00b0\u00b5\u00b2\u00f1z");
}

TEST(Keyboard, AnyPressEndsTheDisplayButNotAReleaseNorF10) {
    for (const char* keys : {"type \u20ac", "key Shift", "press Ctrl", "key Esc", "repeat a 2", "key F1"}) {
        SCOPED_TRACE(keys);
        auto r = scenario::Run(
            std::string("type 5000\nkey Enter\nkey Enter\nkey Enter\nrelease a\nkey F10\nkey Esc\n") +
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

// A key storm that walks the whole dialogue (temperatures, range, pause, plot display, again), with resizes
// from 0 up to 16384 pels and code page 437 characters, checked after every command against a model of the
// line editor: the line, the cursor's column, position and shape, the insert mode. It stays in the program
// until the end (a line that would quit is not finished before then), then quits.
namespace storm {

struct Key {
    const char* name;
    int ch;     // the code page 437 character the press carries, or -1
    USHORT vk;  // the virtual key, or 0
};

const Key kKeys[] = {
    {"Enter", 0x0D, VK_NEWLINE}, {"Esc", 0x1B, VK_ESC},     {"Backspace", 0x08, VK_BACKSPACE},
    {"Delete", -1, VK_DELETE},   {"Home", -1, VK_HOME},     {"End", -1, VK_END},
    {"Left", -1, VK_LEFT},       {"Right", -1, VK_RIGHT},   {"Up", -1, VK_UP},
    {"Down", -1, VK_DOWN},       {"Insert", -1, VK_INSERT}, {"Tab", 0x09, VK_TAB},
    {"Space", 0x20, VK_SPACE},   {"Shift", -1, VK_SHIFT},   {"Ctrl", -1, VK_CTRL},
    {"Alt", -1, VK_ALT},         {"F1", -1, VK_F1},         {"F5", -1, VK_F1 + 4},
    {"F12", -1, VK_F1 + 11},
};

// Typed characters: UTF-8 as the driver takes it, and the code page 437 code (-1: none, so nothing is typed).
struct Char {
    const char* utf8;
    int code;
};
const Char kChars[] = {
    {"a", 'a'},       {"Z", 'Z'},       {"1", '1'},       {"5", '5'},       {"0", '0'},
    {".", '.'},       {"E", 'E'},       {"-", '-'},       {"C", 'C'},       {"F", 'F'},
    {"q", 'q'},       {" ", ' '},       {",", ','},       {"\u00e9", 0x82}, {"\u00b0", 0xF8},
    {"\u00b5", 0xE6}, {"\u00b2", 0xFD}, {"\u00f1", 0xA4}, {"\u00c4", 0x8E}, {"\u00bd", 0xAB},
    {"\u00a3", 0x9C}, {"\u2588", 0xDB}, {"\u03b1", 0xE0}, {"\u221e", 0xEC}, {"\u2265", 0xF2},
    {"\u20ac", -1},
};

std::string Utf8(const std::string& cp437) {
    std::string out;
    for (unsigned char c : cp437) {
        const Char* found = nullptr;
        for (const auto& ch : kChars)
            if (ch.code == c) found = &ch;
        out += found ? std::string(found->utf8) : std::string(1, static_cast<char>(c));
    }
    return out;
}

ULONG Mp2(int ch, USHORT vk) { return static_cast<ULONG>(ch < 0 ? 0 : ch) | (static_cast<ULONG>(vk) << 16); }
ULONG Press(int ch, USHORT vk) { return (ch >= 0 ? KC_CHAR : 0) | (vk ? KC_VIRTUALKEY : 0); }
ULONG Release(USHORT vk) { return KC_KEYUP | (vk ? KC_VIRTUALKEY : 0); }

// One driver command and the WM_CHAR events it delivers, as the platform translates keys.
struct Command {
    std::string text;
    std::vector<std::pair<ULONG, ULONG>> events;
};

Command TypeChar(const Char& c) {
    return {std::string("type ") + c.utf8, {{Press(c.code, 0), Mp2(c.code, 0)}, {Release(0), 0}}};
}

// held: the keys pressed and not yet released; the window takes no release whose press it did not see.
Command KeyCommand(const std::string& verb, const Key& k, const std::set<std::string>& held,
                   int repeats = 0) {
    Command c{verb + " " + k.name, {}};
    if (verb == "repeat") c.text += " " + std::to_string(repeats);
    if (verb != "release")
        for (int i = 0; i <= repeats; ++i) c.events.push_back({Press(k.ch, k.vk), Mp2(k.ch, k.vk)});
    if (verb != "press" && (verb != "release" || held.count(k.name)))
        c.events.push_back({Release(k.vk), Mp2(-1, k.vk)});
    return c;
}

void Hold(std::set<std::string>& held, const std::string& command) {
    std::istringstream words(command);
    std::string verb, name;
    words >> verb >> name;
    if (verb == "press") held.insert(name);
    if (verb == "release" || verb == "key" || verb == "repeat") held.erase(name);
    // A typed blank is the Space key: its release ends a held Space too.
    if (command == "type  ") held.erase("Space");
}

const Key& Named(const char* name) {
    for (const auto& k : kKeys)
        if (std::string(k.name) == name) return k;
    return kKeys[0];
}

enum class Phase { Temperatures, Range, Pause, Display };

// Where the dialogue stands, from the screen, which each cycle starts afresh: a pause ends the cycle's input,
// so its prompt anywhere on the screen means the pause (lines written after a wrap to row 1 lie above older
// ones); else a range prompt means the range; else the temperature prompt is all there is.
Phase PhaseOf(scenario::Session& s, const std::vector<std::string>& state) {
    if (scenario::ValueOf(state, "TextMode") == "false") return Phase::Display;
    bool range = false, pause = false;
    for (const auto& row : s.Ask("screen")) {
        std::string text = row.substr(std::min<std::size_t>(row.size(), 8));
        range |=
            text == "  Use blank line for a default scale." || text == "  must be greater than beginning.";
        pause |= text == "Press Enter to continue..." ||
                 text == "There is nothing to plot. Press Enter to continue...";
    }
    return pause ? Phase::Pause : range ? Phase::Range : Phase::Temperatures;
}

}  // namespace storm

TEST(Keyboard, StormWalksTheDialogueAgainstTheEditorModel) {
    using namespace storm;
    scenario::Random random;
    SCOPED_TRACE(random.Note());
    auto pick = [&](int n) { return random.Pick(n); };

    scenario::Session s;
    model::Editor editor;
    auto state = s.Ask("state");
    ASSERT_EQ(scenario::ValueOf(state, "InputActive"), "true");
    auto number = [&](const char* name) { return std::stol(scenario::ValueOf(state, name)); };
    std::map<Phase, std::vector<std::string>> earlier;  // the lines each prompt read
    editor.Begin({}, number("CellWidth"), &earlier[Phase::Temperatures]);
    Phase phase = Phase::Temperatures;
    std::map<Phase, int> visits{{Phase::Temperatures, 1}};
    int commandsInLine = 0, bigResizes = 0;
    std::vector<Command> forced;
    std::set<std::string> held;

    for (int step = 0; step < 1200; ++step) {
        Command c;
        if (step % 23 == 11) {
            // Sizes across the whole range 0..16384; large areas are costly offscreen, so a few of them, long
            // and narrow.
            long w = pick(1300), h = pick(1000);
            if (bigResizes == 0 || (bigResizes < 4 && pick(3) == 0)) {
                (pick(2) ? w : h) = bigResizes++ == 0 ? 16384 : 1 + pick(16384);
            }
            s.Send("resize " + std::to_string(w) + " " + std::to_string(h));
            state = s.Ask("state");
            ASSERT_EQ(number("ClientWidth"), w);
            ASSERT_EQ(number("ClientHeight"), h);
            if (phase != Phase::Display) {
                // The repaint brings the cursor back to its column on the input row under the new height.
                std::istringstream cursor(scenario::ValueOf(state, "Cursor"));
                long x = -1, y = -1;
                cursor >> x >> y;
                EXPECT_EQ(x, static_cast<long>(editor.pos) * number("AveCharWidth")) << "after a resize";
                EXPECT_EQ(y, h - number("CellHeight") * (number("CursorRow") + 1) - 2) << "after a resize";
            }
            continue;
        }
        if (forced.empty() && phase != Phase::Display && ++commandsInLine > 30) {
            // Finish the line in a way that goes on through the dialogue.
            if (phase == Phase::Temperatures) {
                if (editor.insert) forced.push_back(KeyCommand("key", Named("Insert"), held));
                forced.push_back(KeyCommand("key", Named("Home"), held));
                forced.push_back(TypeChar(kChars[3]));
                forced.push_back(TypeChar(kChars[11]));
                forced.push_back(KeyCommand("key", Named("Enter"), held));
            } else {
                forced.push_back(KeyCommand("key", Named(phase == Phase::Range ? "Esc" : "Enter"), held));
            }
        }
        if (!forced.empty()) {
            c = forced.front();
            forced.erase(forced.begin());
        } else {
            for (;;) {
                int kind = pick(10);
                if (kind < 5) {
                    c = TypeChar(kChars[pick(static_cast<int>(std::size(kChars)))]);
                } else {
                    const Key& k = kKeys[pick(static_cast<int>(std::size(kKeys)))];
                    const char* verbs[] = {"key", "key", "press", "release", "repeat"};
                    std::string verb = verbs[pick(5)];
                    // Modifiers held across other keys would change their characters: pressed and released at
                    // once.
                    if (k.vk == VK_SHIFT || k.vk == VK_CTRL || k.vk == VK_ALT) verb = "key";
                    c = KeyCommand(verb, k, held, verb == "repeat" ? 1 + pick(3) : 0);
                }
                // The first press ends the display; a second would already type into the next line.
                if (phase == Phase::Display) {
                    if (c.text.rfind("repeat ", 0) == 0) continue;
                    break;
                }
                // The line may finish only at the command's last event, and at the temperature prompt only
                // through the forced ending above, so the program neither quits nor loses a key.
                model::Editor trial = editor;
                bool early = false;
                for (std::size_t i = 0; i < c.events.size(); ++i) {
                    trial.Event(c.events[i].first, c.events[i].second, number("AveCharWidth"));
                    if (trial.done && i + 1 < c.events.size() && (c.events[i + 1].first & KC_KEYUP) == 0)
                        early = true;
                    if (trial.done) break;
                }
                if (!early && !(trial.done && phase == Phase::Temperatures)) break;
            }
        }
        const bool wasInput = phase != Phase::Display;
        if (wasInput)
            for (const auto& [mp1, mp2] : c.events) {
                if (editor.done) break;
                editor.Event(mp1, mp2, number("AveCharWidth"));
            }
        s.Send(c.text);
        Hold(held, c.text);
        auto edit = s.Ask("edit");
        state = s.Ask("state");
        ASSERT_FALSE(s.Ended()) << "after " << c.text;
        SCOPED_TRACE("after " + c.text);
        bool pressed = false;
        for (const auto& e : c.events) pressed |= (e.first & KC_KEYUP) == 0;
        if (wasInput && !editor.done) {
            ASSERT_EQ(scenario::ValueOf(state, "InputActive"), "true");
            ASSERT_EQ(scenario::ValueOf(edit, "edit"), Utf8(editor.line));
            ASSERT_EQ(scenario::ValueOf(edit, "cursor"), std::to_string(editor.pos + 1));
            ASSERT_EQ(scenario::ValueOf(state, "InsertMode"), editor.insert ? "true" : "false");
            std::istringstream cursor(scenario::ValueOf(state, "Cursor"));
            long x = -1, y = -1, w = -1, h = -1;
            cursor >> x >> y >> w >> h;
            EXPECT_EQ(x, static_cast<long>(editor.pos) * number("AveCharWidth"));
            // On the input row, after a resize too: the repaint puts the cursor back there.
            EXPECT_EQ(y, number("ClientHeight") - number("CellHeight") * (number("CursorRow") + 1) - 2);
            EXPECT_EQ(w, editor.cursorWidth ? editor.cursorWidth : 2);
            EXPECT_EQ(h, editor.cursorHeight ? editor.cursorHeight : 2);
            continue;
        }
        if (!wasInput && !pressed) {
            ASSERT_EQ(scenario::ValueOf(state, "TextMode"), "false") << "a release ended the plot display";
            continue;
        }
        // The line (or the display) ended: the program is at its next step. The prompts keep their lines.
        if (phase == Phase::Temperatures || phase == Phase::Range) model::Keep(earlier[phase], editor.line);
        phase = PhaseOf(s, state);
        ++visits[phase];
        commandsInLine = 0;
        if (phase != Phase::Display) {
            ASSERT_EQ(scenario::ValueOf(state, "InputActive"), "true");
            ASSERT_EQ(scenario::ValueOf(edit, "edit"), "");
            ASSERT_EQ(scenario::ValueOf(edit, "cursor"), "1");
            editor.Begin({}, number("CellWidth"), phase == Phase::Pause ? nullptr : &earlier[phase]);
        }
    }

    EXPECT_GE(visits[Phase::Range], 1);
    EXPECT_GE(visits[Phase::Pause], 1);
    EXPECT_GE(visits[Phase::Display], 1);
    // The end: on through the dialogue to the temperature prompt, where Esc delivers the empty line that
    // quits.
    for (int i = 0; i < 8 && phase != Phase::Temperatures && !s.Ended(); ++i) {
        s.Send(phase == Phase::Range ? "key Esc" : phase == Phase::Pause ? "key Enter" : "key Shift");
        state = s.Ask("state");
        phase = PhaseOf(s, state);
    }
    ASSERT_EQ(phase, Phase::Temperatures);
    s.Send("key Esc");
    EXPECT_EQ(s.Ask("state"), std::vector<std::string>{"exit 0"});
    EXPECT_EQ(s.Finish(), 0);
}

}  // namespace
