#pragma once
// An outside name (a file's, a printer's, a paper's, an argument) as every message shows it: in one form,
// whatever the message goes to (a message box, the console, standard error).

#include <string>
#include <string_view>

#include "pm/win.h"

namespace pm {

// The name, UTF-8 as the file system or the print service gives it, in single quotes, in the code page of
// the message (CP_UTF8, or the message box's CP_437). Each byte that cannot be shown as itself is written
// \xNN: the bytes of a control character (C0, Delete, C1, a line or paragraph separator, a direction
// control), a byte of no well-formed character, and in CP_437 the bytes of a character it has no form for;
// a backslash is written \\. So a name stays on its line, drives no terminal, and reads back byte for byte.
std::string ShownName(std::string_view name, ULONG codePage = CP_UTF8);

}  // namespace pm
