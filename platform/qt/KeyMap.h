#pragma once
// Keyboard translation: a Qt key event becomes the parameters of one WM_CHAR.

#include <QKeyEvent>

#include "pm/types.h"

namespace platform::qt {

struct CharMessage {
    MPARAM mp1;
    MPARAM mp2;
};

// The frame takes F10 and Alt+Space for its menu; they never reach the program.
bool IsMenuKey(const QKeyEvent& e);
CharMessage TranslateKey(const QKeyEvent& e, bool release);

}  // namespace platform::qt
