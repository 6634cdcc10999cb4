// The window shows only what changed: after every step of a session (typing, editing keys, the cursor's
// moves, a resize, the plot and back), the pels the window shows (its backing store) equal those of a shadow
// image that every drawing call also went to, with the cursor inverted over it, and an uncovered window
// shows them again unchanged; and a typed character sends a few cells' rows to the screen, not the window.
// The program runs in this process under the driver, on the platform VELTRA_REPAINT_PLATFORM names
// (offscreen, whose store is xRGB, or minimal, whose store is premultiplied ARGB).

#include <cairo.h>
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QExposeEvent>
#include <QImage>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cairo/CairoDevice.h"
#include "console/Console.h"
#include "core/base/Backend.h"
#include "core/win/Windows.h"
#include "qt/QtBackend.h"
#include "shared/Shared.h"
#include "testing/ForwardingBackend.h"
#include "tests/support/CheckedScript.h"
#include "tests/support/Drive.h"

namespace {

// Draws on the client's device and on a shadow image alike.
class Tee final : public platform::Device {
  public:
    platform::Device* real = nullptr;
    platform::Device* shadow = nullptr;

    double Width() const override { return real->Width(); }
    double Height() const override { return real->Height(); }
    void Erase(LONG backColor) override {
        real->Erase(backColor);
        shadow->Erase(backColor);
    }
    void Line(const platform::Affine& toDevice, POINTL a, POINTL b, LONG color) override {
        real->Line(toDevice, a, b, color);
        shadow->Line(toDevice, a, b, color);
    }
    void StrokePath(const platform::Affine& toDevice, const platform::Affine& pageToDevice,
                    const std::vector<POINTL>& points, LONG width, LONG color) override {
        real->StrokePath(toDevice, pageToDevice, points, width, color);
        shadow->StrokePath(toDevice, pageToDevice, points, width, color);
    }
    void Text(const platform::TextRun& run) override {
        real->Text(run);
        shadow->Text(run);
    }
    void ModelTransformSet(const MATRIXLF& m) override { real->ModelTransformSet(m); }
};

// Installed around the driver's backend once the window is up: the main client's drawing also goes to a
// shadow image of the same size, which starts as the window's image and, like it, starts white after each
// size change.
class ShadowBackend final : public platform::testing::ForwardingBackend {
  public:
    explicit ShadowBackend(std::unique_ptr<platform::Backend> inner) : ForwardingBackend(std::move(inner)) {}

    // The shadow for the client's image as it is now: made anew, white, when the size changed.
    platform::cairo::CairoDevice& Shadow(platform::qt::ClientArea& client) {
        const int w = client.Pels().width(), h = client.Pels().height();
        if (!shadow_ || cairo_image_surface_get_width(shadow_->Surface()) != w ||
            cairo_image_surface_get_height(shadow_->Surface()) != h ||
            shadow_->Width() != client.Device()->Width() || shadow_->Height() != client.Device()->Height()) {
            shadow_ = std::make_unique<platform::cairo::CairoDevice>(
                cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), client.Device()->Width(),
                client.Device()->Height(), 1.0);
            shadow_->Erase(CLR_WHITE);
        }
        return *shadow_;
    }
    // The first shadow copies what the image holds when the backend goes in.
    void StartFrom(platform::qt::ClientArea& client) {
        platform::cairo::CairoDevice& s = Shadow(client);
        client.ReadImage([&](cairo_surface_t* image) {
            cairo_t* cr = cairo_create(s.Surface());
            cairo_set_source_surface(cr, image, 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
        });
    }

    platform::Device* ClientDevice(HWND client) override {
        platform::Device* real = ForwardingBackend::ClientDevice(client);
        auto* qt = platform::qt::Installed();
        platform::qt::ClientArea* area = qt ? qt->Client(client) : nullptr;
        if (!real || client != ClientWindow || !area) return real;
        tee_.real = real;
        tee_.shadow = &Shadow(*area);
        return &tee_;
    }

    // What the client asked the window to show since the last look: changed pels and the cursor's cells
    // before and after each of its moves (top-left client coordinates).
    QRegion shown;

    void ClientUpdate(HWND client, const RECTL& changed) override {
        ForwardingBackend::ClientUpdate(client, changed);
        auto* area = platform::qt::Installed() ? platform::qt::Installed()->Client(client) : nullptr;
        if (area)
            shown += QRect(changed.xLeft, area->height() - changed.yTop, changed.xRight - changed.xLeft,
                           changed.yTop - changed.yBottom);
    }
    void SetCursor(HWND client, const platform::CursorShape& cursor) override {
        ForwardingBackend::SetCursor(client, cursor);
        auto* area = platform::qt::Installed() ? platform::qt::Installed()->Client(client) : nullptr;
        if (area && cursor.exists && cursor.shown)
            shown += QRect(cursor.x, area->height() - cursor.y - cursor.cy, cursor.cx, cursor.cy);
    }

  private:
    std::unique_ptr<platform::cairo::CairoDevice> shadow_;
    Tee tee_;
};

platform::qt::ClientArea* ClientArea() {
    auto* backend = platform::qt::Installed();
    return backend ? backend->Client(ClientWindow) : nullptr;
}

// The client area as the window shows it now: its part of the backing store, the cursor as shown.
QImage Shown(platform::qt::ClientArea* client) {
    platform::qt::FrameWindow& frame = client->Frame();
    QImage* store = frame.BeginPaint(QRegion());
    if (!store) return QImage();
    QImage shown = store->copy(QRect(QPoint(0, frame.ClientTopPixels()), client->Pels()))
                       .convertToFormat(QImage::Format_RGB32);
    frame.EndPaint();
    return shown;
}

QImage Copy(cairo_surface_t* s) {
    cairo_surface_flush(s);
    return QImage(cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                  cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s), QImage::Format_RGB32)
        .copy();
}

// The text cursor's pels in widget coordinates, or an empty rectangle when it is not shown.
QRect CursorCells(platform::qt::ClientArea* client) {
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
        {"type 5"},       {"type 0", true}, {"type 0", true},  {"type 0", true},   {"key Left"},
        {"key Left"},     {"key Home"},     {"type 1", true},  {"key Insert"},     {"type 2", true},
        {"key Delete"},   {"key End"},      {"key Backspace"}, {"resize 700 480"}, {"type  300", false},
        {"key Enter"},    {"key Enter"},    {"key Enter"},     {"resize 640 400"}, {"key x"},
        {"type 7", true}, {"key Esc"},
    };
    std::vector<std::string> lines;
    for (const Step& s : steps) lines.push_back(s.command);
    ShadowBackend* shadow = nullptr;
    int checks = 0, compared = 0;
    auto check = [&](const std::string& done) {
        ++checks;
        platform::qt::ClientArea* client = ClientArea();
        if (!client || !client->isVisible() || client->width() == 0 || client->height() == 0) return;
        if (!shadow) {
            auto installed = std::make_unique<ShadowBackend>(platform::TakeBackend());
            shadow = installed.get();
            shadow->StartFrom(*client);
            platform::SetBackend(std::move(installed));
        }
        SCOPED_TRACE("after: " + done);
        for (const Step& s : steps) {
            if (s.command != done || !s.typedAtPrompt) continue;
            // An echo and the cursor's move: the typed cell's row and the cells after it, never the window.
            QRect bounds = shadow->shown.boundingRect();
            EXPECT_FALSE(bounds.isEmpty());
            EXPECT_LE(bounds.height(), 3 * CellHeight) << "painted " << bounds.height() << " rows of pels";
            break;
        }
        shadow->shown = QRegion();
        QImage partial = Shown(client);
        QImage drawn = Copy(shadow->Shadow(*client).Surface());
        // Uncovered, the window shows what its store holds, the program not asked.
        platform::qt::FrameWindow& frame = client->Frame();
        QExposeEvent uncovered{QRegion(QRect(QPoint(0, 0), frame.size()))};
        QCoreApplication::sendEvent(&frame, &uncovered);
        QImage full = Shown(client);
        shadow->shown = QRegion();
        ASSERT_FALSE(partial.isNull());
        ASSERT_EQ(partial.size(), full.size());
        ASSERT_EQ(partial.size(), drawn.size());
        // Shown against what was drawn: equal, or inverted under the cursor (all of it, or none while it
        // flashes off).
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
    drive::CheckedScript script(lines, check);
    std::istream in(&script);
    std::ostringstream answers;
    drive::Run(in, answers);
    EXPECT_GE(checks, static_cast<int>(steps.size()));
    EXPECT_GE(compared, static_cast<int>(steps.size()) - 1);
}

}  // namespace
