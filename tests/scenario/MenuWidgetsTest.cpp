// What the user sees of the menu and the chooser, read from Qt's own widgets: a checked item shows Qt's
// check mark (to assistive technology too) and only while the program has it checked; the file type the
// user picks in the chooser is the one a name without an ending is saved as. The program runs in this
// process under the driver, offscreen.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "qt/QtBackend.h"
#include "tests/support/CheckedScript.h"
#include "tests/support/Drive.h"
#include "tests/support/Files.h"

namespace {

platform::qt::FrameWindow* MainFrame() {
    auto* backend = platform::qt::Installed();
    return backend && !backend->Frames().empty() ? backend->Frames().begin()->second : nullptr;
}

QAction* Item(unsigned id) {
    auto* frame = MainFrame();
    if (!frame) return nullptr;
    for (QAction* a : frame->Menu()->actions())
        if (!a->isSeparator() && a->data().toUInt() == id) return a;
    return nullptr;
}

TEST(MenuWidgets, ACheckedItemShowsTheMarkAndTheChosenFileTypeIsSaved) {
    support::ScratchDir dir("menu-widgets");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", dir.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
    const std::string picked = dir.Path("picked");
    const std::vector<std::string> lines = {
        "type 5000 300", "key Enter", "key Enter", "key Enter",
        "menu 15",       "menu 15",   "menu 13",   "answer " + picked,
    };
    std::vector<std::string> marks;
    auto check = [&](const std::string& done) {
        if (done == "key Enter" || done == "menu 15") {
            QAction* colours = Item(15);
            ASSERT_NE(colours, nullptr);
            marks.push_back(std::string(colours->isCheckable() ? "checkable" : "plain") + " " +
                            (colours->isChecked() ? "checked" : "unchecked"));
        }
        if (done == "menu 15" && marks.size() == 4) {
            // The menu as a screen reader reads it: the item's state says checked.
            QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(MainFrame()->Menu());
            ASSERT_NE(menu, nullptr);
            bool found = false;
            for (int i = 0; i < menu->childCount(); ++i) {
                QAccessibleInterface* item = menu->child(i);
                if (item && item->text(QAccessible::Name) == QStringLiteral("Colour Curves")) {
                    found = true;
                    EXPECT_TRUE(item->state().checked);
                }
            }
            EXPECT_TRUE(found);
        }
        if (done == "menu 13") {
            QFileDialog* chooser = platform::qt::Installed()->Chooser();
            ASSERT_NE(chooser, nullptr);
            // The user picks another type than the one offered.
            EXPECT_EQ(chooser->selectedNameFilter(), QStringLiteral("PDF document (*.pdf)"));
            chooser->selectNameFilter(QStringLiteral("PNG image (*.png)"));
        }
    };
    drive::CheckedScript script(lines, check);
    std::istream in(&script);
    std::ostringstream answers;
    drive::Run(in, answers);
    EXPECT_EQ(marks, (std::vector<std::string>{"plain unchecked", "plain unchecked", "plain unchecked",
                                               "checkable checked", "plain unchecked"}));
    EXPECT_EQ(support::Slurp(picked + ".png").substr(1, 3), "PNG");
}

}  // namespace
