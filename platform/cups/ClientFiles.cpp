#include "cups/ClientFiles.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/base/Errors.h"
#include "cups/CupsLibrary.h"
#include "pm/dev.h"
#include "pm/shown.h"

namespace platform::cups {
namespace {

bool Privileged() { return (geteuid() != getuid() && getuid() != 0) || getegid() != getgid(); }

// A file libcups would read: true when it may, the cause noted otherwise.
bool SafeToRead(const std::string& path) {
    struct stat st {};
    // Not there, or not to be reached: libcups cannot open it either, and goes on without it.
    if (::stat(path.c_str(), &st) != 0) return true;
    const std::string named = "The printing settings file " + pm::ShownName(path, CP_437);
    if (!S_ISREG(st.st_mode)) {
        NoteError(PMERR_SPL_FILE_ERROR, named + " is not a regular file.");
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > MaxSettingsFile) {
        NoteError(PMERR_SPL_FILE_ERROR,
                  named + " is larger than " + std::to_string(MaxSettingsFile >> 20) + " MiB.");
        return false;
    }
    return true;
}

}  // namespace

std::string ServerRoot() {
    const char* root = Privileged() ? nullptr : std::getenv("CUPS_SERVERROOT");
    return root ? root : "/etc/cups";
}

std::optional<std::string> UserHome() {
    if (const char* home = Privileged() ? nullptr : std::getenv("HOME")) return home;
    // An entry larger than the buffer asks for a larger one, up to a bound.
    for (std::size_t size = 16384; size <= (std::size_t{1} << 20); size *= 4) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) continue;
        if (error != 0 || !found) return std::nullopt;
        return std::string(found->pw_dir);
    }
    return std::nullopt;
}

bool ClientSettingsSafe() {
    if (!SafeToRead(ServerRoot() + "/client.conf")) return false;
    const std::optional<std::string> home = UserHome();
    return !home || SafeToRead(*home + "/.cups/client.conf");
}

}  // namespace platform::cups
