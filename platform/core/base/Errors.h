#pragma once
// The error a failed call leaves for WinGetLastError and WinGetErrorInfo.

#include <string>

#include "pm/types.h"

namespace platform {

// Notes why a call failed, in plain words for the user. The first cause since the error was
// last taken stands: the failures that follow from it in the same attempt would only hide it.
void NoteError(ULONG code, const std::string& text);

// Notes a failed file operation in the system's words for the error, in English as the other causes
// are (strerror follows the locale, whose text the message box, in code page 437, could not show):
// "Words." alone, or after what failed, "What: words.".
void NoteFileError(ULONG code, int error, const std::string& what = {});
// The system's words for a file operation's error, as NoteFileError gives them alone: "Words.".
std::string FileErrorWords(int error);

}  // namespace platform
