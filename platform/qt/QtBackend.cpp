#include "qt/QtBackend.h"

#include <fontconfig/fontconfig.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

#include "cairo/Fonts.h"
#include "core/base/CodePage437.h"
#include "core/base/Device.h"
#include "pm/gpi.h"
#include "pm/win.h"
#include "qt/Display.h"
#include "qt/FrameAccessible.h"

namespace platform::qt {
namespace {

// QApplication keeps argc and argv for its whole life.
int argc = 1;
char arg0[] = "veltra";
char arg1[] = "-platform";
std::string platforms;
char* argv[] = {arg0, arg1, nullptr, nullptr};

QString FromCp437(const std::string& text) { return QString::fromStdString(Cp437ToUtf8(text)); }

// The shell's client size: 80 × 25 cells of the console font the screen width gives, and below the last
// row that font's descent, where its cells, their descenders and the cursor under the baseline reach.
QSize ShellClientSize(int screenWidth) {
    const LONG cellHeight = screenWidth == 640 ? 12 : screenWidth == 800 ? 16 : 20;
    const LONG cellWidth = screenWidth == 640 || screenWidth == 800 ? 8 : 9;
    FATTRS console{};
    std::strcpy(console.szFacename, "System Monospaced");
    console.lMaxBaselineExt = cellHeight;
    console.lAveCharWidth = cellWidth;
    return {static_cast<int>(80 * cellWidth),
            static_cast<int>(25 * cellHeight + cairo::FixedPitchDescent(console))};
}

bool ReleasesFontconfig(const QString& platform) {
    return platform == QLatin1String("xcb") || platform == QLatin1String("offscreen") ||
           platform.startsWith(QLatin1String("wayland")) || platform == QLatin1String("vnc");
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
        // Qt takes the user's locale for the C library too; the program's numbers (its decimal
        // conversions, the records, the driver's answers) are written and read with a point, whatever
        // the user's decimal separator, so numeric conversions stay C's as Qt's documentation advises.
        std::setlocale(LC_NUMERIC, "C");
        // The desktop finds the launcher and icon by this name (Wayland's app id among others).
        QGuiApplication::setDesktopFileName(QStringLiteral(VELTRA_APP_ID));
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(VELTRA_APP_ID)));
    }
    QApplication::setQuitOnLastWindowClosed(false);
    InstallFrameAccessible();
    return true;
}

void QtBackend::Terminate() {
    if (box_) delete box_.data();
    if (chooser_) delete chooser_.data();
    for (auto& [h, f] : frames_) delete f;
    frames_.clear();
    // Qt's font database, destroyed with the application, releases fontconfig's current configuration by
    // asking for it, which reads the whole configuration when no Qt text was ever shown. It is handed an
    // empty one to release instead; fontconfig loads its configuration afresh should anything ask again.
    // Only where that database is fontconfig's and is destroyed (not on minimal, say, where the empty
    // configuration would stay current).
    if (app_ && ReleasesFontconfig(QGuiApplication::platformName())) {
        if (FcConfig* empty = FcConfigCreate()) {
            FcConfigSetCurrent(empty);
            FcConfigDestroy(empty);  // the current configuration keeps a reference of its own
        }
    }
    app_.reset();
}

void QtBackend::Pump(bool wait) {
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

void QtBackend::CreateFrame(HWND frame, HWND client, bool visible) {
    auto* f = new FrameWindow(frame, client, *events_);
    frames_[frame] = f;
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 800, 800);
    QSize c = ShellClientSize(ScreenWidth());
    int bar = f->BarHeight();
    QSize size(std::min(c.width(), avail.width()), std::min(c.height() + bar, avail.height()));
    f->resize(size);
    // The window and its store exist before it shows, so the program can draw from the start.
    f->create();
    f->RemakeStore();
    // The client learns its size now, before the window shows.
    f->Client()->Resize(size.width(), size.height() - bar);
    f->Centre();
    if (visible) {
        f->show();
        f->requestActivate();
    }
}

void QtBackend::SetTitle(HWND frame, const std::string& text) {
    if (FrameWindow* f = Frame(frame)) f->setTitle(FromCp437(text));
}

void QtBackend::DestroyFrame(HWND frame) {
    auto it = frames_.find(frame);
    if (it == frames_.end()) return;
    delete it->second;
    frames_.erase(it);
}

void QtBackend::FrameCommand(HWND frame, USHORT command) {
    FrameWindow* f = Frame(frame);
    if (!f) return;
    if (command == SC_RESTORE) f->showNormal();
    if (command == SC_MINIMIZE) f->showMinimized();
    if (command == SC_MAXIMIZE) f->showMaximized();
}

void QtBackend::SetMenu(HWND frame, const std::vector<MenuEntry>& items) {
    if (FrameWindow* f = Frame(frame)) f->SetMenu(items);
}

Device* QtBackend::ClientDevice(HWND client) {
    ClientArea* c = Client(client);
    return c ? c->Device() : nullptr;
}

void QtBackend::ClientUpdate(HWND client, const RECTL& changed) {
    if (ClientArea* c = Client(client)) c->ShowChanged(changed);
}

void QtBackend::SetCursor(HWND client, const CursorShape& cursor) {
    if (ClientArea* c = Client(client)) c->SetCursor(cursor);
}

void QtBackend::ShowTip(HWND client, LONG x, LONG y, const std::string& text) {
    if (ClientArea* c = Client(client)) c->ShowTip(x, y, FromCp437(text));
}

void QtBackend::HideTip(HWND client) {
    if (ClientArea* c = Client(client)) c->Frame().HideTip(FrameWindow::TipOwner::Client);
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
    FrameWindow* owner = Frame(frame);
    const bool yesNo = (style & MB_YESNO) == MB_YESNO;
    const ULONG icons = style & 0x00F0;
    QMessageBox::Icon icon = icons == MB_INFORMATION ? QMessageBox::Information
                             : icons == MB_WARNING   ? QMessageBox::Warning
                             : icons == MB_QUERY     ? QMessageBox::Question
                                                     : QMessageBox::NoIcon;
    box_ = new QMessageBox(icon, FromCp437(caption), FromCp437(text),
                           yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box_->setWindowModality(Qt::ApplicationModal);
    box_->setAttribute(Qt::WA_DeleteOnClose, true);
    // Enter and Space answer with the first button (OK, Yes), Esc with the last (OK, No).
    QAbstractButton* first = box_->button(yesNo ? QMessageBox::Yes : QMessageBox::Ok);
    box_->setDefaultButton(static_cast<QPushButton*>(first));
    box_->setEscapeButton(box_->button(yesNo ? QMessageBox::No : QMessageBox::Ok));
    if (owner) owner->Own(box_);
    boxOpen_ = true;
    QPointer<FrameWindow> shown = owner;
    QMessageBox* box = box_.data();
    QObject::connect(box_, &QDialog::finished, [this, shown, box, yesNo] {
        // The keys go back to the window the box stood over.
        if (shown) shown->requestActivate();
        ULONG answer = MBID_OK;
        if (yesNo) answer = box->clickedButton() == box->button(QMessageBox::Yes) ? MBID_YES : MBID_NO;
        BoxClosed(answer);
    });
    // A box that goes with its owner never finishes: its loop must end all the same.
    QObject::connect(box_, &QObject::destroyed, [this, yesNo] { BoxClosed(yesNo ? MBID_NO : MBID_OK); });
    // Shown without a nested loop of Qt's: the core runs the box's loop.
    box_->show();
    box_->activateWindow();
    first->setFocus(Qt::ActiveWindowFocusReason);
}

void QtBackend::OpenFileChooser(HWND frame, const FileChooserRequest& request) {
    FrameWindow* owner = Frame(frame);
    QString suggested = QFile::decodeName(QByteArray::fromStdString(request.suggested));
    if (!suggested.contains('/')) {
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // A documents folder that is not there yet would leave the chooser nowhere.
        if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();
        suggested = QDir(documents).filePath(suggested);
    }
    // One chooser serves every opening: each new one would make its icons anew, and Qt's pixmap cache
    // keeps a key for each new icon's pixmaps for good (some 2 KB an opening).
    if (!chooser_) {
        chooser_ = new QFileDialog(nullptr);
        chooser_->setAcceptMode(QFileDialog::AcceptSave);
        chooser_->setFileMode(QFileDialog::AnyFile);
        // The program asks before it replaces a file, in a box of its own loop; the chooser's own
        // question would run a nested loop of Qt's.
        chooser_->setOption(QFileDialog::DontConfirmOverwrite, true);
        if (QGuiApplication::platformName() == QStringLiteral("offscreen"))
            chooser_->setOption(QFileDialog::DontUseNativeDialog, true);
        chooser_->setWindowModality(Qt::ApplicationModal);
        QFileDialog* chooser = chooser_.data();
        QObject::connect(chooser_, &QDialog::finished, [this, chooser](int result) {
            if (chooserOwner_) chooserOwner_->requestActivate();
            QStringList chosen = chooser->selectedFiles();
            bool accepted = result == QDialog::Accepted && !chosen.isEmpty();
            ChooserClosed(
                accepted, accepted ? QFile::encodeName(chosen.front()).toStdString() : std::string(),
                accepted ? Utf8ToCp437(chooser->selectedNameFilter().toStdString()) : std::string());
        });
        QObject::connect(chooser_, &QObject::destroyed, [this] { ChooserClosed(false, {}, {}); });
    }
    chooser_->setWindowTitle(FromCp437(request.title));
    QStringList filters;
    for (const std::string& f : request.filters) filters << FromCp437(f);
    chooser_->setNameFilters(filters);
    if (!request.initialFilter.empty()) chooser_->selectNameFilter(FromCp437(request.initialFilter));
    chooser_->selectFile(suggested);
    if (owner) owner->Own(chooser_);
    chooserOwner_ = owner;
    chooserOpen_ = true;
    // Shown without a nested loop of Qt's: the core runs the chooser's loop.
    chooser_->show();
    chooser_->activateWindow();
}

std::string QtBackend::ClipboardText(std::size_t maxCharacters) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return {};
    // Qt gives the clipboard's text only whole (the window system's transfer included); what is kept
    // and converted of it is its start alone.
    const QString text = clipboard->text();
    qsizetype end = 0;
    for (std::size_t n = 0; n < maxCharacters && end < text.size(); ++n)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
    return QStringView(text).left(end).toUtf8().toStdString();
}

double QtBackend::PixelRatio() {
    QScreen* s = QGuiApplication::primaryScreen();
    return s && s->devicePixelRatio() > 0 ? s->devicePixelRatio() : 1.0;
}

Device* QtBackend::StartFile(const FileDocument& document) { return files_.Start(document, PixelRatio()); }
bool QtBackend::EndFile(Device* file) { return files_.End(file); }
void QtBackend::AbortFile(Device* file) { files_.Abort(file); }
bool QtBackend::WriteFile(const FileDocument& document) { return files_.Write(document); }

void QtBackend::FontMetrics(const FATTRS& font, FONTMETRICS& out) { cairo::QueryFontMetrics(font, out); }

TextMeasure QtBackend::MeasureText(const FATTRS& font, const SIZEF& box, const std::string& text) {
    return cairo::MeasureFontText(font, box, text);
}

void QtBackend::BoxClosed(ULONG answer) {
    if (!boxOpen_) return;
    boxOpen_ = false;
    events_->MessageBoxClosed(answer);
}

void QtBackend::ChooserClosed(bool accepted, const std::string& path, const std::string& filter) {
    if (!chooserOpen_) return;
    chooserOpen_ = false;
    events_->FileChooserClosed(accepted, path, filter);
}

FrameWindow* QtBackend::Frame(HWND frame) const {
    auto it = frames_.find(frame);
    return it == frames_.end() ? nullptr : it->second;
}

ClientArea* QtBackend::Client(HWND client) const {
    for (auto& [h, f] : frames_)
        if (f->Client()->Handle() == client) return f->Client();
    return nullptr;
}

}  // namespace platform::qt
