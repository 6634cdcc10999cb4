#pragma once
// The error a failed call leaves for WinGetLastError and WinGetErrorInfo.

#include <string>

#include "pm/types.h"

namespace platform {

// Notes why a call failed, in plain words for the user. The first cause since the error was
// last taken stands: the failures that follow from it in the same attempt would only hide it.
void NoteError(ULONG code, const std::string& text);

}  // namespace platform
