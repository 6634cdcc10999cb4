// The clipboard, read as text: the backend hands its text over, the core keeps its code page 437
// form while the clipboard is open.

#include <cstddef>
#include <string>

#include "core/base/Backend.h"
#include "core/base/CodePage437.h"
#include "pm/win.h"

namespace platform::core {
namespace {
// What a paste can use of the clipboard: a line holds 255 characters; a text of any size costs no more
// than this many.
constexpr std::size_t MaxClipboardText = 65536;
bool clipboardOpen = false;
std::string clipboardText;
}  // namespace
}  // namespace platform::core

using namespace platform;

BOOL WinOpenClipbrd(HAB hab) {
    if (hab != 1 || core::clipboardOpen) return FALSE;
    core::clipboardOpen = true;
    core::clipboardText.clear();
    return TRUE;
}

PVOID WinQueryClipbrdData(HAB hab, ULONG fmt) {
    if (hab != 1 || !core::clipboardOpen || fmt != CF_TEXT) return nullptr;
    std::string text = GetBackend().ClipboardText(core::MaxClipboardText);
    // A zero inside would end the text early: it stops there, as a zero-ended text does.
    core::clipboardText = Utf8ToCp437(text.substr(0, text.find('\0')));
    return core::clipboardText.data();
}

BOOL WinCloseClipbrd(HAB hab) {
    if (hab != 1 || !core::clipboardOpen) return FALSE;
    core::clipboardOpen = false;
    return TRUE;
}
