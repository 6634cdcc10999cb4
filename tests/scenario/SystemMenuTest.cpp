// The system menu's own commands act on the frame, and the menu shows which of them can act now.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "tests/support/Scenario.h"

namespace {

// The system commands' item identifiers.
constexpr int Restore = 32770, Minimize = 32771, Maximize = 32772, Close = 32773;

enum class Size { Shell, Larger };

struct Step {
    int chosen;  // the item chosen, or 0 for none
    const char* restore;
    const char* maximize;
    Size size;
};

TEST(SystemMenu, CommandsActOnTheFrameAndFollowItsState) {
    const Step steps[] = {
        {0, "disabled", "enabled", Size::Shell},  // a new window is in its normal state
        {Maximize, "enabled", "disabled", Size::Larger},
        {Maximize, "enabled", "disabled", Size::Larger},  // disabled: nothing happens
        {Restore, "disabled", "enabled", Size::Shell},
        {Restore, "disabled", "enabled", Size::Shell},
        {Minimize, "enabled", "enabled", Size::Shell},
        {Maximize, "enabled", "disabled", Size::Larger},  // from the minimized window
        {Minimize, "enabled", "enabled", Size::Larger},
        {Restore, "disabled", "enabled", Size::Shell},
    };
    std::string script;
    for (const Step& s : steps) {
        if (s.chosen) script += "menu " + std::to_string(s.chosen) + "\n";
        script += "sysmenu\nstate\n";
    }
    script += "menu " + std::to_string(Close) + "\nstate\n";
    const auto r = scenario::Run(script);

    const auto restore = r.Starting("item " + std::to_string(Restore) + " ");
    const auto maximize = r.Starting("item " + std::to_string(Maximize) + " ");
    const auto widths = r.Starting("ClientWidth: "), heights = r.Starting("ClientHeight: ");
    const auto cellWidths = r.Starting("CellWidth: "), cellHeights = r.Starting("CellHeight: ");
    const std::size_t n = std::size(steps);
    ASSERT_EQ(restore.size(), n) << r.err;
    ASSERT_EQ(maximize.size(), n);
    ASSERT_EQ(widths.size(), n);
    ASSERT_EQ(heights.size(), n);
    const auto number = [](const std::string& line) { return std::stoi(line.substr(line.find(": ") + 2)); };
    // The shell gives a new window 80 × 25 cells and, below the last row, the console font's descent.
    const int shellWidth = 80 * number(cellWidths[0]),
              shellHeight = scenario::ShellClientHeight(number(cellHeights[0]));
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + ", item " + std::to_string(steps[i].chosen));
        EXPECT_EQ(restore[i], "item 32770 text " + std::string(steps[i].restore) + " ~Restore");
        EXPECT_EQ(maximize[i], "item 32772 text " + std::string(steps[i].maximize) + " Ma~ximize");
        const int w = number(widths[i]), h = number(heights[i]);
        if (steps[i].size == Size::Shell) {
            EXPECT_EQ(w, shellWidth);
            EXPECT_EQ(h, shellHeight);
        } else {
            EXPECT_GT(w, shellWidth);
            EXPECT_GT(h, shellHeight);
        }
    }
    // Minimize and Close stay enabled throughout; Close ends the program at its prompt.
    const auto minimize = r.Starting("item " + std::to_string(Minimize) + " ");
    const auto close = r.Starting("item " + std::to_string(Close) + " ");
    EXPECT_EQ(minimize, std::vector<std::string>(n, "item 32771 text enabled ~Minimize"));
    EXPECT_EQ(close, std::vector<std::string>(n, "item 32773 text enabled ~Close"));
    EXPECT_EQ(r.lines.back(), "exit 0");
    EXPECT_EQ(r.exitCode, 0);
}

// A key pressed in the open menu picks one item: no two items share an access key.
TEST(SystemMenu, EveryItemHasAnAccessKeyOfItsOwn) {
    const auto r = scenario::Run("sysmenu\n");
    std::map<char, std::string> owners;
    std::size_t texts = 0;
    for (const std::string& item : r.Starting("item ")) {
        if (item.find(" separator ") != std::string::npos) continue;
        ++texts;
        const std::size_t tilde = item.find('~');
        ASSERT_NE(tilde, std::string::npos) << item;
        ASSERT_LT(tilde + 1, item.size()) << item;
        const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(item[tilde + 1])));
        const auto [owner, fresh] = owners.emplace(key, item);
        EXPECT_TRUE(fresh) << item << " shares its key with " << owner->second;
    }
    EXPECT_GE(texts, 15u) << r.err;
}

}  // namespace
