#include "qt/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "core/CodePage437.h"
#include "pm/gpi.h"
#include "pm/win.h"
#include "qt/KeyMap.h"

namespace platform::qt {
namespace {

constexpr int kMaxImageSide = 16384;

QString MenuText(const std::string& text) {
    // "~" marks the mnemonic; Qt marks it with "&".
    QString s = QString::fromStdString(Cp437ToUtf8(text));
    s.replace('&', "&&");
    s.replace('~', '&');
    return s;
}

}  // namespace

ClientWidget::ClientWidget(HWND client, EventSink& events, QWidget* parent)
    : QWidget(parent), client_(client), events_(events) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setMinimumSize(0, 0);
    flash_.setInterval(500);
    QObject::connect(&flash_, &QTimer::timeout, this, [this] {
        flashOn_ = !flashOn_;
        update(CursorRect());
    });
}

void ClientWidget::MakeImage(int w, int h) {
    if (w == pelWidth_ && h == pelHeight_ && device_) return;
    pelWidth_ = w;
    pelHeight_ = h;
    double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    int pw = std::clamp(static_cast<int>(std::ceil(w * dpr)), 1, kMaxImageSide);
    int ph = std::clamp(static_cast<int>(std::ceil(h * dpr)), 1, kMaxImageSide);
    if (w <= 0) pw = 1;
    if (h <= 0) ph = 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
    device_ = std::make_unique<CairoDevice>(surface, w, h, dpr);
    device_->Erase(CLR_WHITE);
}

bool ClientWidget::event(QEvent* e) {
    // Tab belongs to the program, not to Qt's focus chain.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void ClientWidget::keyPressEvent(QKeyEvent* e) {
    e->accept();
    if (QApplication::activeModalWidget()) return;
    if (IsMenuKey(*e)) {
        if (auto* frame = dynamic_cast<FrameWidget*>(window())) frame->OpenMenu();
        return;
    }
    CharMessage m = TranslateKey(*e, false);
    // Only a press the program took makes its release count.
    if (events_.Key(client_, m.mp1, m.mp2)) pressed_.insert(e->key());
}

void ClientWidget::keyReleaseEvent(QKeyEvent* e) {
    e->accept();
    // X11 repeats a held key as release+press pairs: only the last release counts.
    if (e->isAutoRepeat()) return;
    // A release whose press went elsewhere (the Enter that closed a message box) is not ours.
    if (!pressed_.erase(e->key())) return;
    CharMessage m = TranslateKey(*e, true);
    events_.Key(client_, m.mp1, m.mp2);
}

void ClientWidget::resizeEvent(QResizeEvent*) {
    if (width() == pelWidth_ && height() == pelHeight_) return;
    MakeImage(width(), height());
    events_.ClientResized(client_, width(), height());
}

void ClientWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Only the pels Qt asks for are copied: the raster engine blends within the clip alone.
    p.setClipRegion(e->region());
    if (device_) {
        cairo_surface_t* s = device_->Surface();
        cairo_surface_flush(s);
        // Wrapped for this paint only; cairo owns the pixels.
        QImage image(cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                     cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s), QImage::Format_RGB32);
        image.setDevicePixelRatio(devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0);
        p.drawImage(0, 0, image);
    }
    if (QRect c = CursorRect(); !c.isEmpty()) {
        // The cursor inverts what lies under it.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.fillRect(c, Qt::white);
    }
}

QRect ClientWidget::CursorRect() const {
    const CursorShape& c = cursor_;
    if (!c.exists || !c.shown || !flashOn_) return QRect();
    return QRect(c.x, height() - c.y - c.cy, c.cx, c.cy);
}

void ClientWidget::SetCursor(const CursorShape& cursor) {
    QRect before = CursorRect();
    cursor_ = cursor;
    bool flashing = cursor.exists && cursor.shown && cursor.flashing;
    flashOn_ = true;
    if (flashing)
        flash_.start();
    else
        flash_.stop();
    QRect after = CursorRect();
    if (after != before) {
        update(before);
        update(after);
    }
}

void ClientWidget::ShowChanged(const RECTL& changed) {
    QRect r(changed.xLeft, height() - changed.yTop, changed.xRight - changed.xLeft, changed.yTop - changed.yBottom);
    r &= rect();
    if (!r.isEmpty()) update(r);
}

FrameWidget::FrameWidget(HWND frame, HWND client, EventSink& events) : frame_(frame), events_(events) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(0, 0);
    bar_ = new QWidget(this);
    bar_->setAutoFillBackground(true);
    QPalette pal = bar_->palette();
    pal.setColor(QPalette::Window, QColor(0xE8, 0xE8, 0xE8));
    bar_->setPalette(pal);
    auto* layout = new QHBoxLayout(bar_);
    layout->setContentsMargins(2, 1, 2, 1);
    button_ = new QToolButton(bar_);
    button_->setText(QStringLiteral("\u2261"));
    button_->setToolTip(QStringLiteral("System menu (F10)"));
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setAutoRaise(true);
    layout->addWidget(button_);
    layout->addStretch(1);
    menu_ = new QMenu(this);
    QObject::connect(button_, &QToolButton::clicked, this, [this] { OpenMenu(); });
    QObject::connect(menu_, &QMenu::aboutToHide, this, [this] {
        if (client_) client_->setFocus(Qt::OtherFocusReason);
    });
    client_ = new ClientWidget(client, events, this);
}

int FrameWidget::BarHeight() const { return bar_->sizeHint().height(); }

void FrameWidget::SetMenu(const std::vector<MenuEntry>& items) {
    menu_->clear();
    for (const MenuEntry& item : items) {
        QAction* a = item.separator ? menu_->addSeparator() : menu_->addAction(MenuText(item.text));
        a->setData(item.id);
        if (item.separator) continue;
        a->setEnabled(item.enabled);
        USHORT id = item.id;
        QObject::connect(a, &QAction::triggered, menu_, [this, id] { events_.MenuItemChosen(frame_, id); });
    }
}

void FrameWidget::OpenMenu() {
    if (QApplication::activeModalWidget()) return;
    menu_->popup(button_->mapToGlobal(QPoint(0, button_->height())));
}

void FrameWidget::closeEvent(QCloseEvent* e) {
    // The window stays until the program destroys it; the close becomes WM_CLOSE.
    e->ignore();
    events_.CloseRequested(frame_);
}

void FrameWidget::resizeEvent(QResizeEvent*) {
    int bar = BarHeight();
    bar_->setGeometry(0, 0, width(), bar);
    client_->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

void FrameWidget::keyPressEvent(QKeyEvent* e) {
    if (IsMenuKey(*e)) {
        OpenMenu();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace platform::qt
