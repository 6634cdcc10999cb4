#pragma once
// Which of Qt's platforms can start, found out before Qt picks one: Qt ends the process with an
// abort when none of the platforms it tries has its plugin and reaches its display.

#include <string>

namespace platform::qt {

// The platform list for Qt's -platform argument ("xcb", "wayland;xcb", "offscreen:configfile=F"):
// the entries of QT_QPA_PLATFORM, or else the desktop's usual order, less those whose plugin is
// not installed or whose display cannot be reached. Empty when none is left.
std::string UsablePlatforms();

}  // namespace platform::qt
