#pragma once
// The modal windows the core runs a loop of its own for: the message box and the file dialog. Their
// loop dispatches paints only; everything else stays queued until the window closes.

#include <string>

#include "pm/types.h"

namespace platform::core {

// True while a message box or a file dialog runs its loop.
bool InModalLoop();
// Runs the loop until open turns false (the backend reports the window closed).
void RunModalLoop(const bool& open);

// The backend reports the box closed with its answer; its loop ends then.
void MessageBoxClosed(ULONG answer);
// The backend reports the file chooser closed.
void FileChooserClosed(bool accepted, const std::string& path, const std::string& filter);

}  // namespace platform::core
