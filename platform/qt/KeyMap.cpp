/*
 * Translates keyboard input from Qt's key codes and event text into flags, a character, a virtual
 * key and a scan code. TranslateKey finds the virtual key and the character through two separate
 * lookups, since a key may have either, both or neither, and flag bits tell the receiver which
 * halves of the message count. IsMenuKey is a separate test on the same event. Nothing is kept
 * between calls, so the result depends on the event and the release argument alone.
 */
#include "qt/KeyMap.h"

#include "core/base/CodePage437.h"
#include "pm/win.h"

namespace platform::qt {
namespace {

// Returns 0 for a key without a virtual key, which leaves KC_VIRTUALKEY clear in TranslateKey.
USHORT VirtualKey(int key) {
    switch (key) {
        case Qt::Key_Backspace:
            return VK_BACKSPACE;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as a key of its own; both give VK_TAB, and KC_SHIFT tells them
        // apart.
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
            return VK_NEWLINE;
        case Qt::Key_Enter:
            return VK_ENTER;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CTRL;
        case Qt::Key_Alt:
            return VK_ALT;
        case Qt::Key_AltGr:
            return VK_ALTGRAF;
        case Qt::Key_Pause:
            return VK_PAUSE;
        case Qt::Key_CapsLock:
            return VK_CAPSLOCK;
        case Qt::Key_Escape:
            return VK_ESC;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PAGEUP;
        case Qt::Key_PageDown:
            return VK_PAGEDOWN;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Print:
            return VK_PRINTSCRN;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_ScrollLock:
            return VK_SCRLLOCK;
        case Qt::Key_NumLock:
            return VK_NUMLOCK;
        default:
            // Relies on both sets of function key codes being consecutive: F10 gives VK_F1 + 9.
            if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
                return static_cast<USHORT>(VK_F1 + (key - Qt::Key_F1));
            return 0;
    }
}

// The code page 437 character a press carries, or -1: control codes other than
// Enter, Backspace, Esc and Tab carry none, nor does Delete's 0x7F.
int CharacterOf(const QKeyEvent& e) {
    QString text = e.text();
    if (text.isEmpty()) return -1;
    const QList<uint> codes = text.toUcs4();
    // Counted in code points, so a surrogate pair is one character, while text of several yields
    // none.
    if (codes.size() != 1) return -1;
    char32_t u = codes.front();
    if (u == 0x0D || u == 0x08 || u == 0x1B || u == 0x09) return static_cast<int>(u);
    if (u < 0x20 || u == 0x7F) return -1;
    return UnicodeToCp437(u);
}

}  // namespace

bool IsMenuKey(const QKeyEvent& e) {
    // Shift+F10 counts too; only Ctrl or Alt rules F10 out.
    if (e.key() == Qt::Key_F10 && !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return true;
    return e.key() == Qt::Key_Space && (e.modifiers() & Qt::AltModifier);
}

CharMessage TranslateKey(const QKeyEvent& e, bool release) {
    USHORT flags = KC_SCANCODE;
    Qt::KeyboardModifiers mods = e.modifiers();
    if (mods & Qt::ShiftModifier) flags |= KC_SHIFT;
    if (mods & Qt::ControlModifier) flags |= KC_CTRL;
    if (mods & Qt::AltModifier) flags |= KC_ALT;
    USHORT vk = VirtualKey(e.key());
    int ch = release ? -1 : CharacterOf(e);
    // Return and keypad Enter both finish a line, whatever text the event carries.
    if (!release && (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter)) ch = 0x0D;
    if (!release && e.key() == Qt::Key_Backspace) ch = 0x08;
    if (!release && e.key() == Qt::Key_Escape) ch = 0x1B;
    if (e.key() == Qt::Key_Delete) ch = -1;
    if (vk) flags |= KC_VIRTUALKEY;
    // Must come before the Ctrl letter is filled in below: Ctrl+V, whose text is the control code
    // 0x16, arrives here with ch at -1, so it later sends 'a' + 21 = 'v' without KC_CHAR.
    if (ch >= 0) flags |= KC_CHAR;
    // A letter under Ctrl carries no character but names its letter, small, so that the program can
    // tell Ctrl+V from the others.
    if (!release && ch < 0 && (mods & Qt::ControlModifier) && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
        ch = 'a' + (e.key() - Qt::Key_A);
    if (release) flags |= KC_KEYUP;
    if (!release && e.isAutoRepeat()) flags |= KC_PREVDOWN;
    auto scan = static_cast<UCHAR>(e.nativeScanCode() & 0xFF);
    CharMessage m;
    m.mp1 = MPFROMSH2CH(flags, 1, scan);
    // With no character the low half is 0, never -1; the high half holds the virtual key.
    m.mp2 = MPFROM2SHORT(static_cast<USHORT>(ch >= 0 ? ch : 0), vk);
    return m;
}

}  // namespace platform::qt
