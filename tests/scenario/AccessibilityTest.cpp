// The frame window as assistive technology finds and works it: reachable from the application, its menu
// button named though it shows only drawn bars, with its place in the bar, beside the client area; the
// button's actions open the system menu as a click does, the menu takes the keys while it is open, and the
// program takes them again once it is closed. The program runs in this process under the driver, offscreen.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QWindow>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "qt/QtBackend.h"
#include "testing/QtDriver.h"
#include "tests/support/CheckedScript.h"
#include "tests/support/Drive.h"

namespace {

platform::qt::FrameWindow* MainFrame() {
    auto* backend = platform::qt::Installed();
    return backend && !backend->Frames().empty() ? backend->Frames().begin()->second : nullptr;
}

// The top-level windows that give assistive technology an interface.
std::vector<QWindow*> AccessibleWindows() {
    std::vector<QWindow*> found;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->accessibleRoot()) found.push_back(w);
    return found;
}

// The window's interface, its parts as a screen reader lists them.
void CheckFrame(QWindow* window) {
    auto* frame = MainFrame();
    ASSERT_EQ(window, frame);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface, window->accessibleRoot());
    EXPECT_EQ(iface->role(), QAccessible::Window);
    EXPECT_FALSE(window->title().isEmpty());
    EXPECT_EQ(iface->text(QAccessible::Name), window->title());
    // Reached from the application, as a screen reader walks it.
    QAccessibleInterface* app = iface->parent();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->role(), QAccessible::Application);
    ASSERT_GE(app->indexOfChild(iface), 0);
    EXPECT_EQ(app->child(app->indexOfChild(iface)), iface);

    ASSERT_EQ(iface->childCount(), 2);
    QAccessibleInterface* button = iface->child(0);
    QAccessibleInterface* client = iface->child(1);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(button->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("System menu"));
    EXPECT_EQ(button->text(QAccessible::Description), QStringLiteral("System menu (F10)"));
    EXPECT_FALSE(button->state().focusable);
    EXPECT_TRUE(button->state().hasPopup);
    EXPECT_EQ(button->parent(), iface);
    EXPECT_EQ(client->role(), QAccessible::Client);
    EXPECT_EQ(client->parent(), iface);

    // On the screen: the button inside the bar above the client, the client down to the window's bottom.
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    const QRect bar(origin, QSize(window->width(), frame->BarHeight()));
    const QRect b = button->rect(), c = client->rect();
    EXPECT_FALSE(b.isEmpty());
    EXPECT_TRUE(bar.contains(b)) << "button " << b.x() << "," << b.y() << " " << b.width() << "x"
                                 << b.height();
    EXPECT_EQ(c, QRect(origin + QPoint(0, frame->BarHeight()),
                       QSize(frame->Client()->width(), frame->Client()->height())));
    EXPECT_EQ(c.bottom(), origin.y() + window->height() - 1);
    EXPECT_EQ(iface->rect(), QRect(origin, window->size()));
    EXPECT_EQ(iface->childAt(b.center().x(), b.center().y()), button);
    EXPECT_EQ(iface->childAt(c.center().x(), c.center().y()), client);
}

// Opens the menu through the button's action NAME: the menu stands under the button, holding the keys.
void OpenThrough(const QString& name) {
    auto* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(frame)->child(0);
    ASSERT_NE(button, nullptr);
    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(name));
    EXPECT_EQ(actions->keyBindingsForAction(name), QStringList{QStringLiteral("F10")});
    ASSERT_FALSE(frame->Menu()->isVisible());
    actions->doAction(name);
    platform::testing::Settle();
    EXPECT_TRUE(frame->Menu()->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), frame->Menu());
    EXPECT_FALSE(frame->Menu()->actions().isEmpty());
    const QRect b = button->rect();
    EXPECT_EQ(frame->Menu()->pos(), QPoint(b.left(), b.bottom() + 1));
}

TEST(Accessibility, TheFrameNamesItsMenuButtonWhosePressOpensTheMenu) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Esc closes the menu; had the program taken it, the line typed so far would be gone.
    const std::vector<std::string> lines = {"type 12", "key Esc", "type 3", "key Esc", "type 4", "edit"};
    int frames = 0, opened = 0, closed = 0;
    auto check = [&](const std::string& done) {
        if (done == "type 12") {
            const std::vector<QWindow*> windows = AccessibleWindows();
            ASSERT_EQ(windows.size(), 1u);
            CheckFrame(windows.front());
            ++frames;
            OpenThrough(QAccessibleActionInterface::pressAction());
            ++opened;
        } else if (done == "type 3") {
            OpenThrough(QAccessibleActionInterface::showMenuAction());
            ++opened;
        } else if (done == "key Esc") {
            auto* frame = MainFrame();
            ASSERT_NE(frame, nullptr);
            EXPECT_FALSE(frame->Menu()->isVisible());
            ++closed;
        }
    };
    drive::CheckedScript script(lines, check);
    std::istream in(&script);
    std::ostringstream answers;
    drive::Run(in, answers);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(closed, 2);
    EXPECT_NE(answers.str().find("edit: 1234\n"), std::string::npos) << answers.str();
}

}  // namespace
