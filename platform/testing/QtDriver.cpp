#include "testing/QtDriver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>

#include <cairo.h>

#include "pm/win.h"
#include "qt/QtBackend.h"

namespace platform::testing {

using qt::FrameWidget;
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
        {"Enter", Qt::Key_Return, "\r"},    {"Esc", Qt::Key_Escape, "\x1b"},  {"Backspace", Qt::Key_Backspace, "\b"},
        {"Delete", Qt::Key_Delete, "\x7f"}, {"Home", Qt::Key_Home, ""},       {"End", Qt::Key_End, ""},
        {"Left", Qt::Key_Left, ""},         {"Right", Qt::Key_Right, ""},     {"Up", Qt::Key_Up, ""},
        {"Down", Qt::Key_Down, ""},         {"Insert", Qt::Key_Insert, ""},   {"Tab", Qt::Key_Tab, "\t"},
        {"Space", Qt::Key_Space, " "},      {"Shift", Qt::Key_Shift, ""},     {"Ctrl", Qt::Key_Control, ""},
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

// The program's one frame.
FrameWidget* MainFrame() {
    QtBackend* b = Installed();
    return b && !b->Frames().empty() ? b->Frames().begin()->second : nullptr;
}

// Input goes where the window system sends it: an open box or menu first, else the focus.
QWidget* Target() {
    QtBackend* b = Installed();
    if (QWidget* box = b ? b->Box() : nullptr) return box->focusWidget() ? box->focusWidget() : box;
    FrameWidget* f = MainFrame();
    if (!f) return nullptr;
    if (f->Menu()->isVisible()) return f->Menu();
    return f->Client();
}

void Deliver(const KeyChord& k, bool press, bool autoRepeat) {
    QWidget* target = Target();
    if (!target) return;
    QtBackend* b = Installed();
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
    Deliver(k, press, autoRepeat);
    return true;
}

void Character(char32_t ch, bool press) {
    QString s = QString::fromUcs4(&ch, 1);
    KeyChord k{static_cast<int>(s.toUpper().toUcs4().front()), s, Qt::NoModifier};
    if (ch == U' ') k.key = Qt::Key_Space;
    if (ch == U'\r' || ch == U'\n') k = KeyChord{Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier};
    Deliver(k, press, false);
}

void Resize(int w, int h) {
    FrameWidget* f = MainFrame();
    if (!f) return;
    f->resize(w, h + f->BarHeight());
    Settle();
    // Where the window system keeps a minimum size of its own, the client still takes the size asked for.
    if (f->Client()->width() != w || f->Client()->height() != h) {
        f->Client()->resize(w, h);
        Settle();
    }
}

void Close() {
    FrameWidget* f = MainFrame();
    if (!f) return;
    QCloseEvent e;
    QCoreApplication::sendEvent(f, &e);
    Settle();
}

void ChooseMenuItem(unsigned id) {
    QtBackend* b = Installed();
    FrameWidget* f = MainFrame();
    if (!f || (b && b->Box())) return;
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
    FrameWidget* f = MainFrame();
    if (!f || !f->Client()->Device()) return false;
    bool written = false;
    f->Client()->ReadImage([&](cairo_surface_t* s) {
        w = cairo_image_surface_get_width(s);
        h = cairo_image_surface_get_height(s);
        written = cairo_surface_write_to_png(s, file.c_str()) == CAIRO_STATUS_SUCCESS;
    });
    return written;
}

void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace platform::testing
