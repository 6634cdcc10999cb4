#include "qt/QtBackend.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <cstring>
#include <string>

#include "core/CodePage437.h"
#include "core/Device.h"
#include "pm/gpi.h"
#include "pm/win.h"
#include "qt/Display.h"
#include "qt/Fonts.h"

namespace platform::qt {
namespace {

// QApplication keeps argc and argv for its whole life.
int argc = 1;
char arg0[] = "veltra";
char arg1[] = "-platform";
std::string platforms;
char* argv[] = {arg0, arg1, nullptr, nullptr};

QString FromCp437(const std::string& text) {
    return QString::fromStdString(Cp437ToUtf8(text));
}

// The shell's client size: 80 × 25 cells of the console font the screen width gives.
QSize ShellClientSize(int screenWidth) {
    if (screenWidth == 640) return {640, 300};
    if (screenWidth == 800) return {640, 400};
    return {720, 500};
}

}  // namespace

bool QtBackend::Initialize(EventSink& events) {
    events_ = &events;
    if (!QApplication::instance()) {
        // Qt would abort the process when no platform it tries reaches its display; it is given
        // only those that can, and the program reports it when there is none.
        platforms = UsablePlatforms();
        if (platforms.empty()) return false;
        argv[2] = platforms.data();
        argc = 3;
        app_ = std::make_unique<QApplication>(argc, argv);
        // The desktop finds the launcher and icon by this name (Wayland's app id among others).
        QGuiApplication::setDesktopFileName(QStringLiteral(VELTRA_APP_ID));
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(VELTRA_APP_ID)));
    }
    QApplication::setQuitOnLastWindowClosed(false);
    return true;
}

void QtBackend::Terminate() {
    if (box_) delete box_.data();
    for (auto& [h, f] : frames_) delete f;
    frames_.clear();
    app_.reset();
}

void QtBackend::Pump(bool wait) {
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

void QtBackend::CreateFrame(HWND frame, HWND client, bool visible) {
    auto* f = new FrameWidget(frame, client, *events_);
    frames_[frame] = f;
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 800, 800);
    QSize c = ShellClientSize(ScreenWidth());
    int bar = f->BarHeight();
    QSize size(std::min(c.width(), avail.width()), std::min(c.height() + bar, avail.height()));
    // The client area is what is centred; the menu bar sits above it and the window manager's
    // decorations around that.
    int x = avail.x() + (avail.width() - size.width()) / 2;
    int y = avail.y() + (avail.height() - (size.height() - bar)) / 2 - bar;
    f->setGeometry(x, std::max(avail.y(), y), size.width(), size.height());
    // The client learns its size now, before the window shows.
    ClientWidget* cw = f->Client();
    cw->setGeometry(0, bar, size.width(), size.height() - bar);
    cw->MakeImage(cw->width(), cw->height());
    events_->ClientResized(client, cw->width(), cw->height());
    if (visible) {
        f->show();
        f->activateWindow();
        cw->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void QtBackend::SetTitle(HWND frame, const std::string& text) {
    if (FrameWidget* f = Frame(frame)) f->setWindowTitle(FromCp437(text));
}

void QtBackend::DestroyFrame(HWND frame) {
    auto it = frames_.find(frame);
    if (it == frames_.end()) return;
    delete it->second;
    frames_.erase(it);
}

void QtBackend::FrameCommand(HWND frame, USHORT command) {
    FrameWidget* f = Frame(frame);
    if (!f) return;
    if (command == SC_RESTORE) f->showNormal();
    if (command == SC_MINIMIZE) f->showMinimized();
    if (command == SC_MAXIMIZE) f->showMaximized();
}

void QtBackend::SetMenu(HWND frame, const std::vector<MenuEntry>& items) {
    if (FrameWidget* f = Frame(frame)) f->SetMenu(items);
}

Device* QtBackend::ClientDevice(HWND client) {
    ClientWidget* c = Client(client);
    return c ? c->Device() : nullptr;
}

void QtBackend::ClientUpdate(HWND client, const RECTL& changed) {
    if (ClientWidget* c = Client(client)) c->ShowChanged(changed);
}

void QtBackend::SetCursor(HWND client, const CursorShape& cursor) {
    if (ClientWidget* c = Client(client)) c->SetCursor(cursor);
}

LONG QtBackend::ScreenWidth() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

LONG QtBackend::ScreenHeight() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

void QtBackend::OpenMessageBox(HWND frame, const std::string& text, const std::string& caption, ULONG style) {
    FrameWidget* parent = Frame(frame);
    QMessageBox::Icon icon = (style & MB_INFORMATION) == MB_INFORMATION ? QMessageBox::Information : QMessageBox::NoIcon;
    box_ = new QMessageBox(icon, FromCp437(caption), FromCp437(text), QMessageBox::Ok, parent);
    box_->setWindowModality(Qt::ApplicationModal);
    box_->setAttribute(Qt::WA_DeleteOnClose, true);
    QAbstractButton* ok = box_->button(QMessageBox::Ok);
    box_->setDefaultButton(QMessageBox::Ok);
    box_->setEscapeButton(ok);
    boxOpen_ = true;
    QPointer<FrameWidget> owner = parent;
    QObject::connect(box_, &QDialog::finished, [this, owner] {
        if (owner) {
            owner->activateWindow();
            owner->Client()->setFocus(Qt::ActiveWindowFocusReason);
        }
        BoxClosed();
    });
    // A box that goes with its owner never finishes: its loop must end all the same.
    QObject::connect(box_, &QObject::destroyed, [this] { BoxClosed(); });
    // Shown without a nested loop of Qt's: the core runs the box's loop.
    box_->show();
    box_->activateWindow();
    ok->setFocus(Qt::ActiveWindowFocusReason);
}

void QtBackend::FontMetrics(const FATTRS& font, FONTMETRICS& out) {
    out = FONTMETRICS{};
    std::memcpy(out.szFacename, font.szFacename, FACESIZE - 1);
    const Face& face = FaceFor(font);
    if (IsOutline(font)) {
        double size = font.lMaxBaselineExt > 0 ? font.lMaxBaselineExt : 12;
        out.lEmHeight = static_cast<LONG>(std::lround(size));
        out.lMaxAscender = static_cast<LONG>(std::lround(face.ascent * size));
        out.lMaxDescender = static_cast<LONG>(std::lround(face.descent * size));
        out.lMaxBaselineExt = out.lMaxAscender + out.lMaxDescender;
        out.lAveCharWidth = out.lMaxCharInc = static_cast<LONG>(std::lround(face.monoAdvance * size));
        return;
    }
    double size = FixedPitchSize(font);
    out.lEmHeight = static_cast<LONG>(std::lround(size));
    out.lMaxAscender = static_cast<LONG>(std::lround(face.ascent * size));
    out.lMaxDescender = FixedPitchDescent(font);
    out.lMaxBaselineExt = font.lMaxBaselineExt;
    out.lAveCharWidth = out.lMaxCharInc = font.lAveCharWidth;
}

TextMeasure QtBackend::MeasureText(const FATTRS& font, const SIZEF& box, const std::string& text) {
    const Face& face = FaceFor(font);
    TextMeasure m;
    if (IsOutline(font)) {
        double bx = box.cx / 65536.0, by = box.cy / 65536.0;
        m.advance = OutlineAdvance(face, Cp437ToPrintableUtf8(text)) * bx;
        m.ascent = face.ascent * by;
        m.descent = face.descent * by;
        return m;
    }
    m.advance = static_cast<double>(font.lAveCharWidth) * static_cast<double>(text.size());
    double size = FixedPitchSize(font);
    m.ascent = face.ascent * size;
    m.descent = face.descent * size;
    return m;
}

void QtBackend::BoxClosed() {
    if (!boxOpen_) return;
    boxOpen_ = false;
    events_->MessageBoxClosed();
}

FrameWidget* QtBackend::Frame(HWND frame) const {
    auto it = frames_.find(frame);
    return it == frames_.end() ? nullptr : it->second;
}

ClientWidget* QtBackend::Client(HWND client) const {
    for (auto& [h, f] : frames_)
        if (f->Client()->Handle() == client) return f->Client();
    return nullptr;
}

}  // namespace platform::qt
