#pragma once
// The state of the one message box the core runs a loop for.

namespace platform::core {
// The backend reports the box closed; its loop ends then.
void MessageBoxClosed();
}  // namespace platform::core
