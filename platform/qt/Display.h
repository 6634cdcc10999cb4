#pragma once
// Which of Qt's platforms can reach their display, found out before Qt picks one: Qt ends the
// process with an abort when none of the platforms it tries can connect.

#include <string>

namespace platform::qt {

// The platform list for Qt's -platform argument ("xcb", "wayland;xcb", "offscreen:configfile=F"):
// the entries of QT_QPA_PLATFORM, or else the desktop's usual order, less those whose display
// cannot be reached. Empty when none can.
std::string ReachablePlatforms();

}  // namespace platform::qt
