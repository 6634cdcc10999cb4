#include "qt/Display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "core/base/Environment.h"

namespace platform::qt {
namespace {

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

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The platform names that Qt's platform plugins offer, read from the plugins' metadata (nothing is
// loaded), in the folders Qt looks in: QT_QPA_PLATFORM_PLUGIN_PATH, QT_PLUGIN_PATH, Qt's own.
std::set<std::string> InstalledPlatforms() {
    QStringList folders;
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        folders << own;
    for (const QString& path :
         qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << path + "/platforms";
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
    std::set<std::string> names;
    for (const QString& folder : folders) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
            const QJsonObject meta = QPluginLoader(file.absoluteFilePath()).metaData();
            for (const QJsonValue& key :
                 meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray())
                names.insert(Lower(key.toString().toStdString()));
        }
    }
    return names;
}

bool CanStart(const std::string& entry, const std::set<std::string>& installed) {
    const std::string name = Lower(entry.substr(0, entry.find(':')));
    // A platform without its plugin would end in Qt's abort as surely as one without its display.
    if (!installed.count(name)) return false;
    if (name == "xcb") return XReachable();
    if (name.rfind("wayland", 0) == 0) return WaylandReachable();
    // offscreen, minimal, vnc, eglfs …: no display server to reach.
    return true;
}

// What Qt itself would try without QT_QPA_PLATFORM: wayland in a Wayland session (though not on
// GNOME, where Qt keeps to X), X otherwise; the other one after it, should the first be gone.
std::vector<std::string> UsualOrder() {
    const bool gnome = Lower(Env("XDG_CURRENT_DESKTOP") + ":" + Env("XDG_SESSION_DESKTOP")).find("gnome") !=
                       std::string::npos;
    const bool wayland = Env("XDG_SESSION_TYPE") == "wayland" && !gnome;
    if (wayland) return {"wayland", "xcb"};
    return {"xcb", "wayland"};
}

}  // namespace

std::string UsablePlatforms() {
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
    const std::set<std::string> installed = InstalledPlatforms();
    std::string list;
    for (const std::string& e : entries) {
        if (!CanStart(e, installed)) continue;
        if (!list.empty()) list += ';';
        list += e;
    }
    return list;
}

}  // namespace platform::qt
