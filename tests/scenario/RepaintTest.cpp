// The window repaints only what changed: after every step of a session (typing, editing keys, the cursor's moves,
// a resize, the plot and back), the pixels Qt shows for the client equal those a full repaint gives, and a typed
// character repaints a few cells' rows, not the window. The program runs in this process under the driver, on
// Qt's offscreen platform, whose screen grab reads the window's backing store: what the window shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "console/Console.h"
#include "qt/QtBackend.h"
#include "shared/Shared.h"
#include "tests/support/Drive.h"

namespace {

// Hands the driver its script a line at a time and runs a check before each line: the driver asks for the next
// line only when the program has nothing left to take, so every check sees a settled window.
class CheckedScript final : public std::streambuf {
public:
    CheckedScript(std::vector<std::string> lines, std::function<void(const std::string& done)> check)
        : lines_(std::move(lines)), check_(std::move(check)) {}

protected:
    int_type underflow() override {
        check_(next_ == 0 ? std::string("start") : lines_[next_ - 1]);
        if (next_ == lines_.size()) return traits_type::eof();
        current_ = lines_[next_++] + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }

private:
    std::vector<std::string> lines_;
    std::function<void(const std::string&)> check_;
    std::size_t next_ = 0;
    std::string current_;
};

// Collects the regions Qt asks the client to paint.
class PaintLog final : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

QWidget* ClientWidget() {
    auto* backend = platform::qt::Installed();
    return backend ? backend->Client(ClientWindow) : nullptr;
}

// The client area as the window shows it now.
QImage Shown(QWidget* client) {
    QWidget* top = client->window();
    QPoint at = client->mapTo(top, QPoint(0, 0));
    return top->screen()->grabWindow(top->winId(), at.x(), at.y(), client->width(), client->height()).toImage();
}

struct Step {
    std::string command;
    bool typedAtPrompt = false;  // one character typed into the line being read
};

TEST(Repaint, WhatTheWindowShowsAfterPartialUpdatesEqualsAFullRepaint) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::vector<Step> steps = {
        {"type 5"},       {"type 0", true}, {"type 0", true}, {"type 0", true}, {"key Left"},  {"key Left"},
        {"key Home"},     {"type 1", true}, {"key Insert"},   {"type 2", true}, {"key Delete"}, {"key End"},
        {"key Backspace"}, {"resize 700 480"}, {"type  300", false}, {"key Enter"}, {"key Enter"}, {"key Enter"},
        {"resize 640 400"}, {"key x"},    {"type 7", true}, {"key Esc"},
    };
    std::vector<std::string> lines;
    for (const Step& s : steps) lines.push_back(s.command);
    PaintLog log;
    QWidget* watched = nullptr;
    int checks = 0, compared = 0;
    auto check = [&](const std::string& done) {
        ++checks;
        QWidget* client = ClientWidget();
        if (!client || !client->isVisible() || client->width() == 0 || client->height() == 0) return;
        if (watched != client) {
            client->installEventFilter(&log);
            watched = client;
        }
        SCOPED_TRACE("after: " + done);
        for (const Step& s : steps) {
            if (s.command != done || !s.typedAtPrompt) continue;
            // An echo and the cursor's move: the typed cell's row and the cells after it, never the window.
            QRect bounds = log.painted.boundingRect();
            EXPECT_FALSE(bounds.isEmpty());
            EXPECT_LE(bounds.height(), 3 * CellHeight) << "painted " << bounds.height() << " rows of pels";
            break;
        }
        log.painted = QRegion();
        QImage partial = Shown(client);
        client->repaint();
        QImage full = Shown(client);
        log.painted = QRegion();
        ASSERT_EQ(partial.size(), full.size());
        ASSERT_FALSE(partial.isNull());
        int differing = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                if (partial.pixel(x, y) != full.pixel(x, y)) ++differing;
        EXPECT_EQ(differing, 0) << "pels that a full repaint changes";
        ++compared;
    };
    CheckedScript script(lines, check);
    std::istream in(&script);
    std::ostringstream answers;
    drive::Run(in, answers);
    EXPECT_GE(checks, static_cast<int>(steps.size()));
    EXPECT_GE(compared, static_cast<int>(steps.size()) - 1);
}

}  // namespace
