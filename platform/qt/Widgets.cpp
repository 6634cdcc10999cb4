#include "qt/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>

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

// Platforms whose raster backing store is one QImage that lives until the window's size changes: cairo may
// draw there between paints. (Wayland's, for one, hands out a new buffer for each frame.)
bool StoreHoldsItsImage() {
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("xcb") || name == QLatin1String("offscreen");
}

// The image's pels, row by row, into another of the same size; opaque: with the alpha byte set, which an
// xRGB image leaves undefined.
void CopyPixels(const uchar* from, qsizetype fromStride, uchar* to, qsizetype toStride, int width, int height,
                bool opaque = false) {
    for (int y = 0; y < height; ++y) {
        uchar* row = to + y * toStride;
        std::memcpy(row, from + y * fromStride, static_cast<std::size_t>(width) * 4);
        if (!opaque) continue;
        auto* pel = reinterpret_cast<quint32*>(row);
        for (int x = 0; x < width; ++x) pel[x] |= 0xFF000000u;
    }
}

// The menu button's three bars, drawn rather than set in type: text on the button would load Qt's whole font
// database (fontconfig's configuration and every font's entry) before the first screen, which needs no Qt
// font at all. Sharp at the usual pixel ratios.
constexpr int MenuIconSide = 14;  // the height of the bar's text it stands in for

QIcon MenuIcon(const QColor& colour) {
    QIcon icon;
    for (int ratio = 1; ratio <= 3; ++ratio) {
        QPixmap pixmap(MenuIconSide * ratio, MenuIconSide * ratio);
        pixmap.fill(Qt::transparent);
        {
            QPainter p(&pixmap);
            for (int bar = 0; bar < 3; ++bar)
                p.fillRect(3 * ratio, (4 + 3 * bar) * ratio, 8 * ratio, ratio, colour);
        }
        pixmap.setDevicePixelRatio(ratio);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

// The client's drawing device: around each call on the store's pels, the cursor is taken out of them.
class ClientWidget::Image final : public cairo::CairoDevice {
  public:
    Image(ClientWidget& owner, cairo_surface_t* surface, double width, double height, double scale)
        : cairo::CairoDevice(surface, width, height, scale), owner_(owner) {}

    void Erase(LONG backColor) override {
        Drawing d(owner_);
        cairo::CairoDevice::Erase(backColor);
    }
    void Line(const Affine& toDevice, POINTL a, POINTL b, LONG color) override {
        Drawing d(owner_);
        cairo::CairoDevice::Line(toDevice, a, b, color);
    }
    void StrokePath(const Affine& toDevice, const Affine& pageToDevice, const std::vector<POINTL>& points,
                    LONG width, LONG color) override {
        Drawing d(owner_);
        cairo::CairoDevice::StrokePath(toDevice, pageToDevice, points, width, color);
    }
    void Text(const TextRun& run) override {
        Drawing d(owner_);
        cairo::CairoDevice::Text(run);
    }

  private:
    struct Drawing {
        explicit Drawing(ClientWidget& w) : w(w) { w.BeginDraw(); }
        ~Drawing() { w.EndDraw(); }
        ClientWidget& w;
    };
    ClientWidget& owner_;
};

ClientWidget::ClientWidget(HWND client, EventSink& events, QWidget* parent)
    : QWidget(parent), client_(client), events_(events) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setMinimumSize(0, 0);
    flash_.setInterval(500);
    QObject::connect(&flash_, &QTimer::timeout, this, [this] {
        QRect before = CursorRect();
        flashOn_ = !flashOn_;
        SyncCursor();
        update(before | CursorRect());
    });
}

double ClientWidget::Ratio() const { return devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0; }

void ClientWidget::MakeImage(int w, int h) {
    double dpr = Ratio();
    if (w == pelWidth_ && h == pelHeight_ && dpr == imageRatio_ && device_) return;
    pelWidth_ = w;
    pelHeight_ = h;
    imageRatio_ = dpr;
    int pw = std::clamp(static_cast<int>(std::ceil(w * dpr)), 1, kMaxImageSide);
    int ph = std::clamp(static_cast<int>(std::ceil(h * dpr)), 1, kMaxImageSide);
    if (w <= 0) pw = 1;
    if (h <= 0) ph = 1;
    attached_ = false;
    cursorInStore_ = QRect();
    pels_ = QSize(pw, ph);
    // A shown window's new size waits, white and without pels of its own, for the paint that follows
    // the size change to move it into the store (so its pels never exist twice); elsewhere it is an
    // image of the widget's own.
    whitePending_ = isVisible() && StoreHoldsItsImage();
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, whitePending_ ? 1 : pw, whitePending_ ? 1 : ph);
    device_ = std::make_unique<Image>(*this, surface, w, h, dpr);
    if (!whitePending_) device_->Erase(CLR_WHITE);
}

void ClientWidget::Materialize(bool tryStore) {
    if (!whitePending_) return;
    // The paint that moves the image into the store, now rather than later; else pels of its own.
    if (tryStore) repaint();
    if (!whitePending_) return;
    whitePending_ = false;
    device_->Retarget(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pels_.width(), pels_.height()));
    device_->cairo::CairoDevice::Erase(CLR_WHITE);
}

cairo::CairoDevice* ClientWidget::Device() {
    Materialize(true);
    CheckStore();
    return device_.get();
}

bool ClientWidget::CheckStore() {
    if (!attached_) return false;
    if (StoreIntact()) return true;
    // A store made anew or gone (the window destroyed) no longer holds the client's pels.
    Detach(false);
    // The program repaints what was lost, as after a size change; not from inside its drawing call.
    QMetaObject::invokeMethod(
        this, [this] { events_.ClientResized(client_, width(), height()); }, Qt::QueuedConnection);
    return false;
}

QImage* ClientWidget::StoreImage(StorePlace& place) const {
    if (!device_ || !StoreHoldsItsImage() || width() <= 0 || height() <= 0) return nullptr;
    QBackingStore* store = backingStore();
    QPaintDevice* pd = store ? store->paintDevice() : nullptr;
    if (!pd || pd->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(pd);
    // cairo's RGB24 is Qt's RGB32 (the same 32-bit xRGB pels), and cairo's ARGB32 is Qt's premultiplied
    // ARGB32; opaque drawing keeps the alpha byte at its maximum.
    const bool alpha = image->format() == QImage::Format_ARGB32_Premultiplied;
    // A window with an alpha channel has each paint's region cleared to transparent first: the pels
    // would not outlive a drawing call.
    const QWindow* shown = window()->windowHandle();
    if (alpha && shown && shown->format().hasAlpha()) return nullptr;
    double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    // At another pixel ratio Qt remakes and repaints its store in ways a drawing call cannot follow
    // from outside a paint: the widget keeps an image of its own there.
    if ((image->format() != QImage::Format_RGB32 && !alpha) || image->devicePixelRatio() != dpr || dpr != 1.0)
        return nullptr;
    QPointF at = QPointF(mapTo(window(), QPoint(0, 0))) * dpr;
    if (at.x() != std::floor(at.x()) || at.y() != std::floor(at.y())) return nullptr;
    QRect inStore(at.toPoint(), pels_);
    if (!image->rect().contains(inStore)) return nullptr;
    place.bits = image->constBits();
    place.size = image->size();
    place.stride = image->bytesPerLine();
    place.at = inStore.topLeft();
    place.alpha = alpha;
    return image;
}

bool ClientWidget::StoreIntact() const {
    StorePlace now;
    return StoreImage(now) && now.bits == place_.bits && now.size == place_.size &&
           now.stride == place_.stride && now.at == place_.at && now.alpha == place_.alpha;
}

QImage ClientWidget::StoreView() const {
    // The bits are the store's; the view only writes through them.
    auto* bits = const_cast<uchar*>(place_.bits) + place_.at.y() * place_.stride + place_.at.x() * 4;
    QImage view(bits, pels_.width(), pels_.height(), place_.stride,
                place_.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    view.setDevicePixelRatio(devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0);
    return view;
}

bool ClientWidget::Attach() {
    StorePlace place;
    QImage* store = isVisible() ? StoreImage(place) : nullptr;
    if (!store) return false;
    uchar* bits = store->bits() + place.at.y() * place.stride + place.at.x() * 4;
    // bits() may detach a shared image: take the place after it.
    place.bits = store->constBits();
    const int w = pels_.width(), h = pels_.height();
    cairo_surface_t* own = device_->Surface();
    cairo_surface_flush(own);
    if (!whitePending_)
        CopyPixels(cairo_image_surface_get_data(own), cairo_image_surface_get_stride(own), bits, place.stride,
                   w, h, place.alpha);
    device_->Retarget(cairo_image_surface_create_for_data(
        bits, place.alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h, static_cast<int>(place.stride)));
    // The same white a new image of its own starts with.
    if (whitePending_) device_->cairo::CairoDevice::Erase(CLR_WHITE);
    whitePending_ = false;
    place_ = place;
    attached_ = true;
    cursorInStore_ = QRect();
    SyncCursor();
    return true;
}

void ClientWidget::Detach(bool keepPixels) {
    keepPixels = keepPixels && StoreIntact();
    cairo_surface_t* shared = device_->Surface();
    const int w = pels_.width(), h = pels_.height();
    cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (keepPixels) {
        if (!cursorInStore_.isEmpty()) FlipCursor(cursorInStore_);
        cairo_surface_flush(shared);
        cairo_surface_flush(own);
        CopyPixels(cairo_image_surface_get_data(shared), cairo_image_surface_get_stride(shared),
                   cairo_image_surface_get_data(own), cairo_image_surface_get_stride(own), w, h);
        cairo_surface_mark_dirty(own);
    }
    attached_ = false;
    cursorInStore_ = QRect();
    device_->Retarget(own);
    if (!keepPixels) device_->cairo::CairoDevice::Erase(CLR_WHITE);
}

void ClientWidget::FlipCursor(const QRect& r) {
    if (!OpenStorePaint()) return;
    QImage view = StoreView();
    const double dpr = view.devicePixelRatio();
    if (dpr != std::floor(dpr)) {
        {
            QPainter p(&view);
            p.setCompositionMode(QPainter::CompositionMode_Difference);
            p.fillRect(r, Qt::white);
        }
        backingStore()->endPaint();
        return;
    }
    // At a whole pixel ratio the difference with white is each colour byte's complement, pel by pel:
    // the same pels the painter gives, without a painter for a few cells.
    const int k = static_cast<int>(dpr);
    const QRect pels = QRect(r.x() * k, r.y() * k, r.width() * k, r.height() * k) & view.rect();
    for (int y = pels.top(); y <= pels.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(view.scanLine(y));
        for (int x = pels.left(); x <= pels.right(); ++x) line[x] ^= 0x00FFFFFFu;
    }
    backingStore()->endPaint();
}

void ClientWidget::SyncCursor() {
    if (!CheckStore()) return;
    QRect want = CursorRect();
    if (want == cursorInStore_) return;
    if (!cursorInStore_.isEmpty()) FlipCursor(cursorInStore_);
    if (!want.isEmpty()) FlipCursor(want);
    cursorInStore_ = want;
}

void ClientWidget::BeginDraw() {
    if (!attached_) return;
    drawOpen_ = OpenStorePaint();
    if (!drawOpen_) {
        // The store went from under the client: this drawing goes to an image of its own.
        CheckStore();
        return;
    }
    if (!cursorInStore_.isEmpty()) FlipCursor(cursorInStore_);
    cursorInStore_ = QRect();
}

void ClientWidget::EndDraw() {
    if (!drawOpen_) return;
    drawOpen_ = false;
    cairo_surface_flush(device_->Surface());
    SyncCursor();
    if (QBackingStore* store = backingStore()) store->endPaint();
}

bool ClientWidget::OpenStorePaint() {
    // Writes to the store go between its beginPaint and endPaint, as a paint's do, so the platform
    // knows which pels to send on; beginPaint may make the store anew (a new pixel ratio).
    if (!StoreIntact()) return false;
    backingStore()->beginPaint(QRegion(QRect(mapTo(window(), QPoint(0, 0)), size())));
    if (StoreIntact()) return true;
    backingStore()->endPaint();
    return false;
}

void ClientWidget::ReadImage(const std::function<void(cairo_surface_t*)>& read) {
    if (!Device()) return;
    BeginDraw();
    cairo_surface_flush(device_->Surface());
    read(device_->Surface());
    EndDraw();
}

void ClientWidget::FollowRatio() {
    if (!device_ || Ratio() == imageRatio_) return;
    MakeImage(pelWidth_, pelHeight_);
    events_.ClientInvalidated(client_);
    update();
}

void ClientWidget::WatchScreen() {
    // Qt 6.4 tells a window of its new screen, but a screen whose scale changes only through its
    // logical DPI signal.
    QObject::disconnect(screenDpi_);
    if (QScreen* s = screen())
        screenDpi_ =
            QObject::connect(s, &QScreen::logicalDotsPerInchChanged, this, [this] { FollowRatio(); });
}

bool ClientWidget::event(QEvent* e) {
    if (e->type() == QEvent::ScreenChangeInternal || e->type() == QEvent::Show) {
        WatchScreen();
        FollowRatio();
    }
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
    QBackingStore* store = backingStore();
    const bool intoStore = store && p.paintEngine() && p.paintEngine()->paintDevice() == store->paintDevice();
    // Painting into the store that cairo draws in: its pels, the cursor's included, are there already.
    if (intoStore && attached_ && StoreIntact()) return;
    // Attaching writes the cursor into the store between a beginPaint and endPaint of its own, which must
    // not find a painter open on it.
    if (intoStore) p.end();
    // A store made anew no longer holds the pels the surface points at, whoever this paint is for.
    CheckStore();
    if (intoStore) {
        if (Attach()) return;
        p.begin(this);
    }
    Materialize(false);
    // Only the pels Qt asks for are copied: the raster engine blends within the clip alone.
    p.setClipRegion(e->region());
    if (attached_ && StoreIntact()) {
        // Rendered elsewhere (a grab): the store's pels, which hold the cursor as shown.
        p.drawImage(0, 0, StoreView());
        return;
    }
    if (device_) {
        cairo_surface_t* s = device_->Surface();
        cairo_surface_flush(s);
        // Wrapped for this paint only; cairo owns the pixels.
        QImage image(cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                     cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s),
                     QImage::Format_RGB32);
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
    SyncCursor();
    if (after != before) {
        update(before);
        update(after);
    }
}

void ClientWidget::moveEvent(QMoveEvent*) {
    // The client's pels move within the store: cairo takes them along until the next paint.
    if (attached_) Detach(StoreIntact());
}

void ClientWidget::ShowChanged(const RECTL& changed) {
    QRect r(changed.xLeft, height() - changed.yTop, changed.xRight - changed.xLeft,
            changed.yTop - changed.yBottom);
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
    button_->setIcon(MenuIcon(button_->palette().color(QPalette::ButtonText)));
    button_->setIconSize(QSize(MenuIconSide, MenuIconSide));
    button_->setToolTip(QStringLiteral("System menu (F10)"));
    button_->setAccessibleName(QStringLiteral("System menu"));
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
    // The same items with other states or texts are updated in place: the menu may be told while
    // one of its actions is being triggered (Maximize changes the state), and that one must live on.
    const QList<QAction*> actions = menu_->actions();
    bool same = actions.size() == static_cast<qsizetype>(items.size());
    for (std::size_t i = 0; same && i < items.size(); ++i)
        same = actions[i]->isSeparator() == items[i].separator && actions[i]->data().toUInt() == items[i].id;
    if (same) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].separator) continue;
            actions[i]->setText(MenuText(items[i].text));
            actions[i]->setEnabled(items[i].enabled);
        }
        return;
    }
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

void FrameWidget::Centre() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    QRect avail = s->availableGeometry();
    // Before the window exists its frame is not known: the frame is taken as the window itself.
    QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    QSize whole = size().grownBy(m);
    int x = avail.x() + std::max(0, (avail.width() - whole.width()) / 2);
    int y = avail.y() + std::max(0, (avail.height() - whole.height()) / 2);
    // move() places a top-level window by its frame's top left corner.
    move(x, y);
    if (!windowHandle() || !windowHandle()->isExposed()) centreWhenFramed_ = true;
}

void FrameWidget::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (centreWhenFramed_ && windowHandle()) windowHandle()->installEventFilter(this);
}

bool FrameWidget::eventFilter(QObject* watched, QEvent* e) {
    if (centreWhenFramed_ && watched == windowHandle() && e->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        centreWhenFramed_ = false;
        windowHandle()->removeEventFilter(this);
        Centre();
    }
    return QWidget::eventFilter(watched, e);
}

void FrameWidget::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange) return;
    Qt::WindowStates s = windowState();
    FrameState state = s & Qt::WindowMinimized                            ? FrameState::Minimized
                       : s & (Qt::WindowMaximized | Qt::WindowFullScreen) ? FrameState::Maximized
                                                                          : FrameState::Normal;
    events_.FrameStateChanged(frame_, state);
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
