#pragma once
// The files of this machine's CUPS client, found as libcups finds them: its server root (/etc/cups, or
// CUPS_SERVERROOT) and the user's home (HOME, or the user's entry), each variable counted when set, even to
// nothing, unless the program runs set-user or set-group id. libcups reads client.conf in both inside its
// first calls of a thread, where nothing bounds its reading: so each is looked at first.

#include <cstddef>
#include <optional>
#include <string>

namespace platform::cups {

// Settings files of CUPS's client hold a few lines; a larger one is not read.
constexpr std::size_t MaxSettingsFile = 1 << 20;

std::string ServerRoot();
// None when the user has no home that libcups would find.
std::optional<std::string> UserHome();

// True when every client.conf that libcups would read is a regular file of at most MaxSettingsFile bytes, or
// is not there; otherwise false, the cause noted naming the file (libcups's reader would wait on a FIFO for
// ever, and read a device or a file of gigabytes to its end).
bool ClientSettingsSafe();

}  // namespace platform::cups
