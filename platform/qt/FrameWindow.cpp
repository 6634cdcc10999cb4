#include "qt/FrameWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base/CodePage437.h"
#include "qt/FrameAccessible.h"
#include "qt/KeyMap.h"

namespace platform::qt {
namespace {

const QColor BarColour(0xE8, 0xE8, 0xE8);
constexpr int BarMarginX = 2, BarMarginY = 1;

// Flushes what the drawing calls since the last one changed, once the events now pending are taken.
const QEvent::Type FlushEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

QString MenuText(const std::string& text) {
    // "~" marks the mnemonic; Qt marks it with "&".
    QString s = QString::fromStdString(Cp437ToUtf8(text));
    s.replace('&', "&&");
    s.replace('~', '&');
    return s;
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

// The check mark shows the item's MIA_CHECKED, and only that.
void ShowCheck(QAction& action, bool checked) {
    action.setCheckable(checked);
    action.setChecked(checked);
}

QPalette BarPalette() {
    QPalette pal = QGuiApplication::palette();
    pal.setColor(QPalette::Window, BarColour);
    return pal;
}

// The menu button as the style draws a raised-on-hover tool button showing only its icon.
QStyleOptionToolButton ButtonOption(const QRect& rect, bool hover, bool down) {
    QStyleOptionToolButton opt;
    opt.rect = rect;
    opt.palette = BarPalette();
    opt.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
    if (hover) opt.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    if (down) opt.state |= QStyle::State_Sunken;
    opt.subControls = QStyle::SC_ToolButton;
    opt.activeSubControls = hover ? QStyle::SC_ToolButton : QStyle::SC_None;
    opt.toolButtonStyle = Qt::ToolButtonIconOnly;
    opt.iconSize = QSize(MenuIconSide, MenuIconSide);
    opt.arrowType = Qt::NoArrow;
    return opt;
}

QSize ButtonSize() {
    QStyleOptionToolButton opt = ButtonOption(QRect(), false, false);
    return QApplication::style()->sizeFromContents(QStyle::CT_ToolButton, &opt, opt.iconSize, nullptr);
}

}  // namespace

FrameWindow::FrameWindow(HWND frame, HWND client, EventSink& events)
    : frame_(frame), events_(events), menu_(std::make_unique<QMenu>()), button_(ButtonSize()) {
    setSurfaceType(QSurface::RasterSurface);
    setMinimumSize(QSize(0, 0));
    store_ = std::make_unique<QBackingStore>(this);
    client_ = std::make_unique<ClientArea>(*this, client, events);
    tip_.setSingleShot(true);
    tip_.setInterval(700);
    QObject::connect(&tip_, &QTimer::timeout, this, [this] {
        if (hover_) ShowTip(QCursor::pos(), ButtonTip(), TipOwner::Button);
    });
    QObject::connect(menu_.get(), &QMenu::aboutToHide, this, [this] {
        // The keys go to the frame again (the pull-down held them while it was open).
        if (isVisible()) requestActivate();
    });
    QObject::connect(this, &QWindow::windowStateChanged, this, [this](Qt::WindowState) {
        const Qt::WindowStates s = windowStates();
        const FrameState state = s & Qt::WindowMinimized                            ? FrameState::Minimized
                                 : s & (Qt::WindowMaximized | Qt::WindowFullScreen) ? FrameState::Maximized
                                                                                    : FrameState::Normal;
        events_.FrameStateChanged(frame_, state);
    });
    QObject::connect(this, &QWindow::screenChanged, this, [this](QScreen*) {
        WatchScreen();
        FollowRatio();
    });
    WatchScreen();
}

FrameWindow::~FrameWindow() {
    // Qt would let go of the window's interfaces only once the window's parts have gone.
    ReleaseFrameAccessible(*this);
    // A tip of this window goes with it.
    HideTip(TipOwner::None);
    QObject::disconnect(menu_.get(), nullptr, this, nullptr);
    // The client's device lets go of the store before the store goes.
    client_.reset();
    store_.reset();
}

QAccessibleInterface* FrameWindow::accessibleRoot() const {
    return QAccessible::queryAccessibleInterface(const_cast<FrameWindow*>(this));
}

int FrameWindow::BarHeight() const { return button_.height() + 2 * BarMarginY; }

QRect FrameWindow::ButtonRect() const { return QRect(QPoint(BarMarginX, BarMarginY), button_); }

int FrameWindow::ClientTopPixels() const {
    return static_cast<int>(std::ceil(BarHeight() * (storeRatio_ > 0 ? storeRatio_ : devicePixelRatio())));
}

double FrameWindow::ClientTop() const {
    const double ratio = storeRatio_ > 0 ? storeRatio_ : devicePixelRatio();
    return ClientTopPixels() / ratio;
}

void FrameWindow::Own(QWidget* window) {
    window->winId();
    if (QWindow* shown = window->windowHandle()) shown->setTransientParent(this);
}

QImage* FrameWindow::BeginPaint(const QRegion& region) {
    if (storeRatio_ != devicePixelRatio()) {
        // Qt remakes a store at another ratio when a paint begins: the pels go, and the program draws
        // them again, though not from inside a drawing call.
        QMetaObject::invokeMethod(
            this, [this] { FollowRatio(); }, Qt::QueuedConnection);
        return nullptr;
    }
    if (storeSize_.isEmpty()) return nullptr;
    store_->beginPaint(region);
    ++paints_;
    QPaintDevice* device = store_->paintDevice();
    if (!device || device->devType() != QInternal::Image) {
        EndPaint();
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    const bool otherBuffer = lastBits_ && image->constBits() != lastBits_;
    lastBits_ = image->constBits();
    // A buffer this window never painted whole holds nothing yet.
    freshBuffer_ = std::find(painted_.begin(), painted_.end(), lastBits_) == painted_.end();
    if (otherBuffer && keepsPels_) {
        // Another buffer than the one drawn in need not hold the pels of the region painted: this
        // store keeps no pels between frames.
        EndPaint();
        LeaveStore();
        return nullptr;
    }
    return image;
}

void FrameWindow::LeaveStore() {
    keepsPels_ = false;
    client_->LeaveStore();
    Show(QRect(QPoint(0, 0), storeSize_));
}

void FrameWindow::EndPaint() {
    if (paints_ == 0) return;
    --paints_;
    store_->endPaint();
}

void FrameWindow::Show(const QRegion& region) {
    pending_ += region;
    if (flushPosted_) return;
    flushPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(FlushEvent));
}

void FrameWindow::FlushPending() {
    flushPosted_ = false;
    if (pending_.isEmpty() || !isExposed() || storeSize_.isEmpty()) return;
    const QRect whole(QPoint(0, 0), storeSize_);
    QRegion region = pending_ & whole;
    pending_ = QRegion();
    if (client_->OwnImage() || !keepsPels_) {
        // Each region painted whole, from the bar and the client's own image; all of it in a buffer
        // that did not hold the last frame.
        QImage* image = BeginPaint(region);
        if (image && freshBuffer_ && region != QRegion(whole)) {
            EndPaint();
            region = whole;
            image = BeginPaint(region);
        }
        if (!image) return;
        if (region == QRegion(whole) && freshBuffer_) painted_.push_back(lastBits_);
        PaintBar(*image, region);
        client_->Compose(*image, region);
        EndPaint();
    }
    store_->flush(region);
}

void FrameWindow::RemakeStore() {
    storeRatio_ = devicePixelRatio();
    storeSize_ = size();
    store_->resize(storeSize_);
    lastBits_ = nullptr;
    painted_.clear();
    if (storeSize_.isEmpty()) return;
    const QRect whole(QPoint(0, 0), storeSize_);
    if (keepsPels_) {
        if (QImage* image = BeginPaint(whole)) {
            // A new store holds no pels yet: white, as a new client area starts.
            image->fill(Qt::white);
            PaintBar(*image, whole);
            EndPaint();
        }
    }
    client_->StoreRemade();
    Show(whole);
}

bool FrameWindow::KeepsPels() const { return keepsPels_; }

void FrameWindow::PaintBar(QImage& image, const QRegion& region) {
    const QRect bar(0, 0, width(), static_cast<int>(std::ceil(ClientTop())));
    if (!region.intersects(bar)) return;
    QPainter p(&image);
    // The bar ends where the client's first row of device pixels begins.
    p.setClipRegion(region & bar);
    p.setClipRect(QRectF(0, 0, width(), ClientTop()), Qt::IntersectClip);
    p.fillRect(bar, BarColour);
    QStyleOptionToolButton opt = ButtonOption(ButtonRect(), hover_, buttonDown_);
    opt.icon = MenuIcon(QGuiApplication::palette().color(QPalette::ButtonText));
    QApplication::style()->drawComplexControl(QStyle::CC_ToolButton, &opt, &p, nullptr);
}

void FrameWindow::DrawBar() {
    const QRect bar(0, 0, width(), static_cast<int>(std::ceil(ClientTop())));
    if (keepsPels_ && !client_->OwnImage()) {
        QImage* image = BeginPaint(bar);
        if (!image) return;
        PaintBar(*image, bar);
        EndPaint();
    }
    Show(bar);
}

void FrameWindow::SetMenu(const std::vector<MenuEntry>& items) {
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
            ShowCheck(*actions[i], items[i].checked);
        }
        return;
    }
    menu_->clear();
    for (const MenuEntry& item : items) {
        QAction* a = item.separator ? menu_->addSeparator() : menu_->addAction(MenuText(item.text));
        a->setData(item.id);
        if (item.separator) continue;
        a->setEnabled(item.enabled);
        ShowCheck(*a, item.checked);
        USHORT id = item.id;
        QObject::connect(a, &QAction::triggered, menu_.get(), [this, a, id](bool checked) {
            // Qt toggled the mark already: it stays as the program set it until the program sets it anew.
            if (a->isCheckable()) a->setChecked(!checked);
            events_.MenuItemChosen(frame_, id);
        });
    }
}

void FrameWindow::OpenMenu() {
    if (QApplication::activeModalWidget()) return;
    tip_.stop();
    HideTip(TipOwner::None);
    Own(menu_.get());
    const QRect button = ButtonRect();
    menu_->popup(mapToGlobal(QPoint(button.left(), button.bottom() + 1)));
}

void FrameWindow::Centre() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    QRect avail = s->availableGeometry();
    // Before the window is framed its frame is not known: the frame is taken as the window itself.
    QMargins m = frameMargins();
    QSize whole = size().grownBy(m);
    int x = avail.x() + std::max(0, (avail.width() - whole.width()) / 2);
    int y = avail.y() + std::max(0, (avail.height() - whole.height()) / 2);
    setFramePosition(QPoint(x, y));
    if (!isExposed()) centreWhenFramed_ = true;
}

void FrameWindow::WatchScreen() {
    // Qt 6.4 tells a window of its new screen, but a screen whose scale changes only through its
    // logical DPI signal.
    QObject::disconnect(screenDpi_);
    if (QScreen* s = screen())
        screenDpi_ =
            QObject::connect(s, &QScreen::logicalDotsPerInchChanged, this, [this] { FollowRatio(); });
}

void FrameWindow::FollowRatio() {
    const bool store = storeRatio_ != devicePixelRatio();
    if ((!store && !client_->RatioChanged()) || storeSize_.isEmpty()) return;
    if (store) RemakeStore();
    client_->MakeImage(client_->width(), client_->height());
    events_.ClientInvalidated(client_->Handle());
}

bool FrameWindow::event(QEvent* e) {
    if (e->type() == FlushEvent) {
        FlushPending();
        return true;
    }
    if (e->type() == QEvent::ShortcutOverride) {
        // Every key belongs to the program (or to the pull-down while it is open), none to a shortcut.
        e->accept();
        return true;
    }
    if (e->type() == QEvent::Leave) {
        SetHover(false);
        HideTip(TipOwner::Client);
    }
    return QWindow::event(e);
}

void FrameWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed()) return;
    if ((storeRatio_ != 0 && storeRatio_ != devicePixelRatio()) || client_->RatioChanged())
        FollowRatio();
    else if (storeSize_ != size())
        RemakeStore();
    // The store keeps the window's pels: an uncovered window is shown from it, the program not asked.
    pending_ += QRect(QPoint(0, 0), storeSize_);
    FlushPending();
    if (centreWhenFramed_) {
        Centre();
        centreWhenFramed_ = false;
    }
}

void FrameWindow::resizeEvent(QResizeEvent*) { FollowSize(); }

void FrameWindow::FollowSize() {
    const bool ratio = storeRatio_ != 0 && storeRatio_ != devicePixelRatio();
    if (size() != storeSize_ || ratio) RemakeStore();
    const int w = width(), h = std::max(0, height() - BarHeight());
    if (w != client_->width() || h != client_->height()) {
        client_->Resize(w, h);
    } else if (ratio || client_->RatioChanged()) {
        client_->MakeImage(w, h);
        events_.ClientInvalidated(client_->Handle());
    }
}

bool FrameWindow::ToPopup(QKeyEvent* e) {
    // A pull-down of Qt's widgets takes the keyboard while it is open; the window system may still
    // send the keys to the window that has the focus.
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) return false;
    QWidget* to = popup->focusWidget() ? popup->focusWidget() : popup;
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                   e->nativeModifiers(), e->text(), e->isAutoRepeat(), static_cast<quint16>(e->count()));
    QCoreApplication::sendEvent(to, &copy);
    e->accept();
    return true;
}

void FrameWindow::keyPressEvent(QKeyEvent* e) {
    if (ToPopup(e)) return;
    e->accept();
    if (QApplication::activeModalWidget()) return;
    if (IsMenuKey(*e)) {
        OpenMenu();
        return;
    }
    CharMessage m = TranslateKey(*e, false);
    // Only a press the program took makes its release count.
    if (events_.Key(client_->Handle(), m.mp1, m.mp2)) pressed_.insert(e->key());
}

void FrameWindow::keyReleaseEvent(QKeyEvent* e) {
    if (ToPopup(e)) return;
    e->accept();
    // X11 repeats a held key as release+press pairs: only the last release counts.
    if (e->isAutoRepeat()) return;
    // A release whose press went elsewhere (the Enter that closed a message box) is not ours.
    if (!pressed_.erase(e->key())) return;
    CharMessage m = TranslateKey(*e, true);
    events_.Key(client_->Handle(), m.mp1, m.mp2);
}

void FrameWindow::SetHover(bool hover) {
    if (hover == hover_) return;
    hover_ = hover;
    if (!hover) {
        buttonDown_ = false;
        tip_.stop();
        HideTip(TipOwner::Button);
    } else {
        tip_.start();
    }
    DrawBar();
}

void FrameWindow::mouseMoveEvent(QMouseEvent* e) {
    const QPointF at = e->position();
    SetHover(ButtonRect().contains(at.toPoint()));
    const QPointF inClient(at.x(), at.y() - ClientTop());
    if (inClient.x() >= 0 && inClient.x() < client_->width() && inClient.y() >= 0 &&
        inClient.y() < client_->height())
        client_->MouseMoved(inClient);
    else
        HideTip(TipOwner::Client);
}

void FrameWindow::ShowTip(const QPoint& global, const QString& text, TipOwner owner) {
    shownTip_ = text;
    tipOwner_ = owner;
    // The client's tip stays while the pointer rests under it; the button's goes after Qt's usual time.
    QToolTip::showText(global, text, nullptr, QRect(),
                       owner == TipOwner::Client ? std::numeric_limits<int>::max() : -1);
}

void FrameWindow::HideTip(TipOwner owner) {
    if (tipOwner_ == TipOwner::None || (owner != TipOwner::None && owner != tipOwner_)) return;
    shownTip_.clear();
    tipOwner_ = TipOwner::None;
    QToolTip::hideText();
}

QString FrameWindow::ShownTip() const {
    if (tipOwner_ == TipOwner::None || !QToolTip::isVisible() || QToolTip::text() != shownTip_) return {};
    return shownTip_;
}

void FrameWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !ButtonRect().contains(e->position().toPoint())) return;
    buttonDown_ = true;
    tip_.stop();
    HideTip(TipOwner::Button);
    DrawBar();
}

void FrameWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !buttonDown_) return;
    buttonDown_ = false;
    DrawBar();
    // A click: pressed and released on the button.
    if (ButtonRect().contains(e->position().toPoint())) OpenMenu();
}

void FrameWindow::closeEvent(QCloseEvent* e) {
    // The window stays until the program destroys it; the close becomes WM_CLOSE.
    e->ignore();
    events_.CloseRequested(frame_);
}

}  // namespace platform::qt
