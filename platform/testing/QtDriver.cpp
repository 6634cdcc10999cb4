#include "testing/QtDriver.h"

#include <cairo.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <cmath>

#include "pm/win.h"
#include "qt/QtBackend.h"

namespace platform::testing {

using qt::FrameWindow;
using qt::Installed;
using qt::QtBackend;
namespace {

struct KeyChord {
    int key;
    QString text;
    Qt::KeyboardModifiers mods;
};

bool Lookup(const std::string& name, KeyChord& out) {
    static const struct {
        const char* name;
        int key;
        const char* text;
    } table[] = {
        {"Enter", Qt::Key_Return, "\r"},
        {"Esc", Qt::Key_Escape, "\x1b"},
        {"Backspace", Qt::Key_Backspace, "\b"},
        {"Delete", Qt::Key_Delete, "\x7f"},
        {"Home", Qt::Key_Home, ""},
        {"End", Qt::Key_End, ""},
        {"Left", Qt::Key_Left, ""},
        {"Right", Qt::Key_Right, ""},
        {"Up", Qt::Key_Up, ""},
        {"Down", Qt::Key_Down, ""},
        {"Insert", Qt::Key_Insert, ""},
        {"Tab", Qt::Key_Tab, "\t"},
        {"Space", Qt::Key_Space, " "},
        {"Shift", Qt::Key_Shift, ""},
        {"Ctrl", Qt::Key_Control, ""},
        {"Alt", Qt::Key_Alt, ""},
    };
    for (const auto& k : table) {
        if (name == k.name) {
            out = KeyChord{k.key, QString::fromLatin1(k.text), Qt::NoModifier};
            if (k.key == Qt::Key_Shift) out.mods = Qt::ShiftModifier;
            if (k.key == Qt::Key_Control) out.mods = Qt::ControlModifier;
            if (k.key == Qt::Key_Alt) out.mods = Qt::AltModifier;
            return true;
        }
    }
    if (name.size() >= 2 && name[0] == 'F') {
        bool ok = false;
        int n = QString::fromStdString(name.substr(1)).toInt(&ok);
        if (ok && n >= 1 && n <= 12 && name.substr(1) == std::to_string(n)) {
            out = KeyChord{Qt::Key_F1 + n - 1, QString(), Qt::NoModifier};
            return true;
        }
    }
    QString s = QString::fromUtf8(name.c_str());
    if (s.toUcs4().size() == 1) {
        char32_t u = s.toUcs4().front();
        out = KeyChord{static_cast<int>(QString(s).toUpper().toUcs4().front()), s, Qt::NoModifier};
        if (u == U' ') out.key = Qt::Key_Space;
        return true;
    }
    return false;
}

// The modifiers pressed and not yet released.
Qt::KeyboardModifiers held = Qt::NoModifier;

// What a key carries with the held modifiers: a letter under Ctrl the control character X11 gives
// (Ctrl+V: 0x16), under Shift its capital.
KeyChord WithHeld(KeyChord k) {
    k.mods |= held;
    if (k.text.size() == 1 && k.text[0].isLetter() && k.text[0].unicode() < 0x80) {
        char16_t c = k.text[0].unicode();
        if (held & Qt::ControlModifier)
            k.text = QString(QChar(static_cast<char16_t>(c & 0x1F)));
        else if (held & Qt::ShiftModifier)
            k.text = k.text.toUpper();
    }
    return k;
}

// The program's one frame.
FrameWindow* MainFrame() {
    QtBackend* b = Installed();
    return b && !b->Frames().empty() ? b->Frames().begin()->second : nullptr;
}

// Input goes where the window system sends it: an open box or menu first, else the focus.
QObject* Target() {
    QtBackend* b = Installed();
    if (QWidget* box = b ? b->Box() : nullptr) return box->focusWidget() ? box->focusWidget() : box;
    FrameWindow* f = MainFrame();
    if (!f) return nullptr;
    if (f->Menu()->isVisible()) return f->Menu();
    return f;
}

void Deliver(const KeyChord& k, bool press, bool autoRepeat) {
    QObject* target = Target();
    if (!target) return;
    QtBackend* b = Installed();
    // The chooser takes no keys from a script: only an answer closes it.
    if (b && b->Chooser()) return;
    bool toBox = b && b->Box();
    // A box closes on Enter, Esc and Space only.
    if (toBox && k.key != Qt::Key_Return && k.key != Qt::Key_Escape && k.key != Qt::Key_Space) return;
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, k.key, k.mods, 0, 0, 0,
                press ? k.text : QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &e);
    Settle();
}

}  // namespace

bool Key(const std::string& name, bool press, bool autoRepeat) {
    KeyChord k;
    if (!Lookup(name, k)) return false;
    const Qt::KeyboardModifiers own = k.mods;
    if (own != Qt::NoModifier) {
        // A modifier's own press carries it; its release still carries it too, as X11 reports it.
        if (press) held |= own;
        k.mods = held;
        Deliver(k, press, autoRepeat);
        if (!press) held &= ~own;
        return true;
    }
    Deliver(WithHeld(k), press, autoRepeat);
    return true;
}

void Character(char32_t ch, bool press) {
    QString s = QString::fromUcs4(&ch, 1);
    KeyChord k{static_cast<int>(s.toUpper().toUcs4().front()), s, Qt::NoModifier};
    if (ch == U' ') k.key = Qt::Key_Space;
    if (ch == U'\r' || ch == U'\n') k = KeyChord{Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier};
    Deliver(WithHeld(k), press, false);
}

void Resize(int w, int h) {
    FrameWindow* f = MainFrame();
    if (!f) return;
    f->resize(w, h + f->BarHeight());
    Settle();
    // Where the window system keeps a minimum size of its own, the client still takes the size asked for.
    // A window system that reports no size change (minimal) leaves the window to follow its new size.
    f->FollowSize();
    if (f->Client()->width() != w || f->Client()->height() != h) {
        f->Client()->Resize(w, h);
        Settle();
    }
}

void Move(int x, int y) {
    FrameWindow* f = MainFrame();
    if (!f) return;
    f->setFramePosition(QPoint(x, y));
    Settle();
    // A window system that reports no screen of its own (offscreen) leaves it to the mover, as a desktop's
    // window manager finds the screen that holds the window.
    if (QScreen* s = QGuiApplication::screenAt(f->geometry().center()); s && s != f->screen()) {
        f->setScreen(s);
        Settle();
    }
}

void Point(int x, int y) {
    FrameWindow* f = MainFrame();
    if (!f) return;
    // The pel's window row: the client starts below the bar, at a fractional row at some pixel ratios.
    const int row = static_cast<int>(std::ceil(f->ClientTop())) + f->Client()->height() - 1 - y;
    // As a user moves it: the window system finds the window under the pointer and tells it. Qt moves a
    // pointer that is there already nowhere, so it comes from the next pel then: the program sees the move
    // all the same (the latest move is the one it takes).
    const QPoint to = f->mapToGlobal(QPoint(x, row));
    if (QCursor::pos(f->screen()) == to) {
        QCursor::setPos(f->screen(), to + QPoint(1, 0));
        Settle();
    }
    QCursor::setPos(f->screen(), to);
    Settle();
}

bool Tooltip(std::string& text) {
    FrameWindow* f = MainFrame();
    const QString shown = f ? f->ShownTip() : QString();
    if (shown.isEmpty()) return false;
    text = shown.toStdString();
    return true;
}

void Close() {
    FrameWindow* f = MainFrame();
    if (!f) return;
    QCloseEvent e;
    QCoreApplication::sendEvent(f, &e);
    Settle();
}

void ChooseMenuItem(unsigned id) {
    QtBackend* b = Installed();
    FrameWindow* f = MainFrame();
    if (!f || (b && (b->Box() || b->Chooser()))) return;
    f->OpenMenu();
    Settle();
    for (QAction* a : f->Menu()->actions()) {
        if (a->isSeparator() || a->data().toUInt() != id) continue;
        f->Menu()->hide();
        if (a->isEnabled()) a->trigger();
        break;
    }
    f->Menu()->hide();
    Settle();
}

bool Grab(const std::string& file, int& w, int& h) {
    FrameWindow* f = MainFrame();
    if (!f || !f->Client()->Device()) return false;
    bool written = false;
    f->Client()->ReadImage([&](cairo_surface_t* s) {
        w = cairo_image_surface_get_width(s);
        h = cairo_image_surface_get_height(s);
        if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24) {
            written = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
            return;
        }
        // A store of premultiplied ARGB pels, all opaque: written as the RGB file every other image gives.
        cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(rgb);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        written = cairo_surface_write_to_png(rgb, file.c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(rgb);
    });
    return written;
}

bool AnswerFileChooser(const std::string& file) {
    QtBackend* b = Installed();
    QFileDialog* chooser = b ? b->Chooser() : nullptr;
    if (!chooser) return false;
    if (file.empty()) {
        chooser->reject();
    } else {
        // Typed into the name field whole, as a user types a path there.
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name)
            name->setText(QString::fromStdString(file));
        else
            chooser->selectFile(QString::fromStdString(file));
        // As the Save button does: accept is a protected slot.
        QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
    }
    Settle();
    return true;
}

void SetClipboard(const std::string& text) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromStdString(text));
    Settle();
}

void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace platform::testing
