// The window repaints only what changed: after every step of a session (typing, editing keys, the cursor's moves,
// a resize, the plot and back), the pels the window shows (its backing store) equal those a full repaint gives and
// the drawn image with the cursor inverted over it, and a typed character repaints a few cells' rows, not the
// window. The program runs in this process under the driver, on the platform VELTRA_REPAINT_PLATFORM names:
// offscreen, where cairo draws straight into the backing store, or minimal, where each paint copies the image.

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QWidget>
#include <cairo.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "console/Console.h"
#include "core/Windows.h"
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

platform::qt::ClientWidget* ClientWidget() {
    auto* backend = platform::qt::Installed();
    return backend ? backend->Client(ClientWindow) : nullptr;
}

// The client area as the window shows it now: its part of the backing store.
QImage Shown(QWidget* client) {
    QWidget* top = client->window();
    QBackingStore* store = top->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return QImage();
    QPoint at = client->mapTo(top, QPoint(0, 0));
    return static_cast<QImage*>(device)->copy(QRect(at, client->size())).convertToFormat(QImage::Format_RGB32);
}

// The image the program drew, without the cursor.
QImage Drawn(platform::qt::ClientWidget* client) {
    QImage drawn;
    client->ReadImage([&](cairo_surface_t* s) {
        drawn = QImage(cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                       cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s), QImage::Format_RGB32)
                    .copy();
    });
    return drawn;
}

// The text cursor's pels in widget coordinates, or an empty rectangle when it is not shown.
QRect CursorCells(QWidget* client) {
    const platform::ClientRecord* c = platform::core::FindClient(ClientWindow);
    if (!c || !c->cursor.exists || !c->cursor.shown) return QRect();
    const platform::CursorModel& m = c->cursor;
    const LONG cx = m.cx > 0 ? m.cx : platform::NominalCursorThickness;
    const LONG cy = m.cy > 0 ? m.cy : platform::NominalCursorThickness;
    return QRect(m.x, client->height() - m.y - cy, cx, cy);
}

struct Step {
    std::string command;
    bool typedAtPrompt = false;  // one character typed into the line being read
};

TEST(Repaint, WhatTheWindowShowsAfterPartialUpdatesEqualsAFullRepaint) {
    setenv("QT_QPA_PLATFORM", VELTRA_REPAINT_PLATFORM, 1);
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
        platform::qt::ClientWidget* client = ClientWidget();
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
        QImage drawn = Drawn(client);
        client->repaint();
        QImage full = Shown(client);
        log.painted = QRegion();
        ASSERT_FALSE(partial.isNull());
        ASSERT_EQ(partial.size(), full.size());
        ASSERT_EQ(partial.size(), drawn.size());
        // Shown against drawn: equal, or inverted under the cursor (all of it, or none while it flashes off).
        const QRect cursor = CursorCells(client);
        int repainted = 0, wrong = 0, inverted = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) {
                const QRgb shown = partial.pixel(x, y), image = drawn.pixel(x, y);
                if (shown != full.pixel(x, y)) ++repainted;
                if (shown == image) continue;
                if (cursor.contains(x, y) && (shown & 0xFFFFFF) == (~image & 0xFFFFFF))
                    ++inverted;
                else
                    ++wrong;
            }
        EXPECT_EQ(repainted, 0) << "pels that a full repaint changes";
        EXPECT_EQ(wrong, 0) << "pels that show neither the image nor the cursor over it";
        if (inverted != 0) {
            EXPECT_EQ(inverted, cursor.width() * cursor.height()) << "a cursor shown in part";
        }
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
