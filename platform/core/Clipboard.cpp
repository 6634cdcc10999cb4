// The clipboard, read as text: the backend hands its text over, the core keeps its code page 437
// form while the clipboard is open.

#include <string>

#include "core/Backend.h"
#include "core/CodePage437.h"
#include "pm/win.h"

namespace platform::core {
namespace {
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
    std::string text = GetBackend().ClipboardText();
    // A zero inside would end the text early: it stops there, as a zero-ended text does.
    core::clipboardText = Utf8ToCp437(text.substr(0, text.find('\0')));
    return core::clipboardText.data();
}

BOOL WinCloseClipbrd(HAB hab) {
    if (hab != 1 || !core::clipboardOpen) return FALSE;
    core::clipboardOpen = false;
    return TRUE;
}
