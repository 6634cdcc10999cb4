#pragma once
// Handle numbers shared by windows, presentation spaces and device contexts.

#include <vector>

#include "pm/types.h"

namespace platform {
LHANDLE NewHandle();
std::vector<HWND> AllWindows();
}  // namespace platform
