#pragma once
// The program's message queue. WM_PAINT is not queued: a window's invalid state makes
// one when nothing else waits.

#include "pm/types.h"

namespace platform::core {

void Post(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Posts msg, or, where one for the window still waits, gives that one these parameters: a window keeps
// one pointer move, the latest, as the legacy system does.
void PostLatest(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool QueueEmpty();
// The first client window that waits for a paint, or NULLHANDLE.
HWND FirstInvalid();
bool PaintPending();

}  // namespace platform::core
