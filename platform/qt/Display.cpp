#include "qt/Display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::qt {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool Contains(std::string text, const char* part) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find(part) != std::string::npos;
}

// An X server answers on DISPLAY (with the user's authority); the connection is closed again.
bool XReachable() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = c && xcb_connection_has_error(c) == 0;
    if (c) xcb_disconnect(c);
    return ok;
}

// A compositor listens where libwayland would connect: a socket handed over in WAYLAND_SOCKET,
// an absolute WAYLAND_DISPLAY, or WAYLAND_DISPLAY (default wayland-0) in XDG_RUNTIME_DIR.
bool WaylandReachable() {
    if (!Env("WAYLAND_SOCKET").empty()) return true;
    const char* display = std::getenv("WAYLAND_DISPLAY");
    std::string path = display ? display : "wayland-0";
    if (path.empty()) return false;
    if (path[0] != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        path = runtime + "/" + path;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

bool Reachable(const std::string& entry) {
    const std::string name = entry.substr(0, entry.find(':'));
    if (name == "xcb") return XReachable();
    if (name.rfind("wayland", 0) == 0) return WaylandReachable();
    // offscreen, minimal, vnc, eglfs …: no display server to reach.
    return true;
}

// What Qt itself would try without QT_QPA_PLATFORM: wayland in a Wayland session (though not on
// GNOME, where Qt keeps to X), X otherwise; the other one after it, should the first be gone.
std::vector<std::string> UsualOrder() {
    const bool wayland = Env("XDG_SESSION_TYPE") == "wayland" &&
                         !Contains(Env("XDG_CURRENT_DESKTOP"), "gnome") &&
                         !Contains(Env("XDG_SESSION_DESKTOP"), "gnome");
    if (wayland) return {"wayland", "xcb"};
    return {"xcb", "wayland"};
}

}  // namespace

std::string ReachablePlatforms() {
    std::vector<std::string> entries;
    const std::string chosen = Env("QT_QPA_PLATFORM");
    if (chosen.empty()) {
        entries = UsualOrder();
    } else {
        for (std::size_t from = 0;;) {
            const std::size_t semi = chosen.find(';', from);
            std::string entry =
                chosen.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
            if (!entry.empty()) entries.push_back(entry);
            if (semi == std::string::npos) break;
            from = semi + 1;
        }
    }
    std::string list;
    for (const std::string& e : entries) {
        if (!Reachable(e)) continue;
        if (!list.empty()) list += ';';
        list += e;
    }
    return list;
}

}  // namespace platform::qt
