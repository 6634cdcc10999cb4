// PrfQueryProfileString on the spooler's queues or a profile file; PrfWriteProfileString and
// PrfQueryProfileString on the user's own profile.

#include "core/prf/Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "core/base/Backend.h"
#include "core/base/Environment.h"
#include "core/base/Errors.h"
#include "core/prf/FileReplacement.h"
#include "core/prf/SmallFile.h"
#include "pm/dev.h"
#include "pm/prf.h"
#include "pm/shown.h"

namespace platform {
namespace {

// A profile is a few lines; anything larger is not one, and never read whole (nor a FIFO or a device
// named by mistake).
constexpr std::size_t MaxProfileFile = 1 << 20;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A name that INI text can hold and give back: no line end, and no '=' in a key or ']' in an application.
bool IniName(std::string_view name, char stop) {
    return !name.empty() && name == Trim(name) &&
           name.find_first_of(std::string{'\n', '\r', stop}) == std::string_view::npos;
}

// Makes the folders of path that are missing, owner-only as the XDG base directory rules ask.
bool MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The user profile's lock, held while the profile is read, changed and replaced, so that two running
// copies never write over each other's choices: an flock on a file beside the profile, as KConfig
// keeps one. The holder removes the file before letting go, so a copy that then takes the lock on the old
// file finds the name gone (or another file under it) and takes the lock afresh. A lock not had within a
// few seconds (a copy that hangs holding it, a FIFO in its place) is gone without: the write is made as
// it was before there was a lock.
class ProfileLock {
  public:
    explicit ProfileLock(std::string path) : path_(std::move(path)) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (fd_ < 0 && std::chrono::steady_clock::now() < end) {
            const int fd =
                ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
            struct stat held {};
            if (fd < 0 || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
                if (fd >= 0) ::close(fd);
                return;
            }
            bool locked = false;
            while (!(locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0) && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            struct stat named {};
            if (locked && ::stat(path_.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
                named.st_ino == held.st_ino)
                fd_ = fd;
            else
                ::close(fd);
        }
    }
    ~ProfileLock() {
        if (fd_ < 0) return;
        ::unlink(path_.c_str());
        ::close(fd_);
    }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

  private:
    std::string path_;
    int fd_ = -1;
};

std::optional<std::string> SpoolerValue(const std::string& app, const std::string& key) {
    Spooler& spooler = GetSpooler();
    if (app == "PM_SPOOLER" && key == "PRINTER") {
        std::string queue = spooler.DefaultQueue();
        if (queue.empty()) return std::nullopt;
        return queue + ";";
    }
    if (app == "PM_SPOOLER_PRINTER" && !key.empty()) {
        std::string description = spooler.QueueDescription(key);
        if (description.empty()) return std::nullopt;
        return description;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> IniValue(std::string_view text, std::string_view app, std::string_view key) {
    bool inApp = false;
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        std::string_view t = Trim(line);
        if (t.empty() || t.front() == ';' || t.front() == '#') continue;
        if (t.front() == '[') {
            std::size_t close = t.find(']');
            inApp = close != std::string_view::npos && Trim(t.substr(1, close - 1)) == app;
            continue;
        }
        if (!inApp) continue;
        std::size_t eq = t.find('=');
        if (eq == std::string_view::npos || Trim(t.substr(0, eq)) != key) continue;
        // The value is kept as written: blanks and semicolons are part of printer descriptions.
        std::string_view value = line.substr(line.find('=') + 1);
        if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
        return std::string(value);
    }
    return std::nullopt;
}

std::string WithIniValue(std::string_view text, std::string_view app, std::string_view key,
                         std::string_view value) {
    const std::string line = std::string(key) + "=" + std::string(value);
    std::string out;
    bool inApp = false, done = false;
    std::size_t sectionEnd = std::string::npos;  // where a line added to [app] goes
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view row = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        std::string_view t = Trim(row);
        if (!t.empty() && t.front() == '[') {
            std::size_t close = t.find(']');
            inApp = close != std::string_view::npos && Trim(t.substr(1, close - 1)) == app;
        } else if (inApp && !done && !t.empty() && t.front() != ';' && t.front() != '#') {
            std::size_t eq = t.find('=');
            if (eq != std::string_view::npos && Trim(t.substr(0, eq)) == key) {
                out += line + (row.ends_with('\r') ? "\r\n" : "\n");
                done = true;
                continue;
            }
        }
        out += row;
        out += '\n';
        if (inApp && !t.empty()) sectionEnd = out.size();
    }
    if (done) return out;
    if (sectionEnd != std::string::npos) return out.insert(sectionEnd, line + "\n");
    return out + "[" + std::string(app) + "]\n" + line + "\n";
}

std::string UserProfilePath() {
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') {
        std::string home = Env("HOME");
        if (home.empty() || home.front() != '/') return {};
        config = home + "/.config";
    }
    return config + "/veltra/veltra.ini";
}

std::optional<std::string> UserProfileValue(const std::string& app, const std::string& key) {
    std::string path = UserProfilePath();
    if (path.empty()) return std::nullopt;
    std::optional<std::string> text = ReadSmallFile(path, MaxProfileFile);
    if (!text) return std::nullopt;
    return IniValue(*text, app, key);
}

bool WriteUserProfileValue(const std::string& app, const std::string& key, const std::string& value) {
    std::string path = UserProfilePath();
    if (path.empty() || !IniName(app, ']') || !IniName(key, '=') ||
        value.find_first_of("\n\r") != std::string::npos)
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && (errno != ENOENT || !MakeFolders(path))) return false;
    // Only this key changes, over what the file holds now.
    ProfileLock lock(path + ".lock");
    std::optional<std::string> text = std::string();
    if (::stat(path.c_str(), &st) == 0)
        text =
            ReadSmallFile(path, MaxProfileFile);  // a file that cannot be read as a profile is never replaced
    else if (errno != ENOENT)
        return false;
    if (!text) return false;
    return ReplaceFile(path, WithIniValue(*text, app, key, value)).error == 0;
}

std::optional<std::string> ProfileValue(const std::string& app, const std::string& key) {
    if (const char* file = std::getenv("VELTRA_PROFILE"); file && *file) {
        std::optional<std::string> text = ReadSmallFile(file, MaxProfileFile);
        if (!text) return std::nullopt;
        return IniValue(*text, app, key);
    }
    return SpoolerValue(app, key);
}

// The printer lookups begin a print; a printer the profile does not have is its failure's cause,
// unless the spooler noted a deeper one (such as not being reachable at all).
std::optional<std::string> PrinterValue(const std::string& app, const std::string& key) {
    bool defaultPrinter = app == "PM_SPOOLER" && key == "PRINTER";
    if (defaultPrinter) GetSpooler().EndPrint();
    std::optional<std::string> value = ProfileValue(app, key);
    if (value) return value;
    if (defaultPrinter)
        NoteError(PMERR_SPL_NO_DEFAULT_PRINTER, "No default printer is set up.");
    else if (app == "PM_SPOOLER_PRINTER")
        NoteError(PMERR_SPL_PRINTER_NOT_SET_UP,
                  "The printer " + pm::ShownName(key, CP_437) + " is not set up.");
    return value;
}

}  // namespace platform

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
    if (!pBuffer || cchBufferMax == 0) return 0;
    std::optional<std::string> value;
    bool known = hini == HINI_PROFILE || hini == HINI_SYSTEMPROFILE;
    if (hini == HINI_USERPROFILE && pszApp && pszKey)
        value = platform::UserProfileValue(pszApp, pszKey);
    else if (known && pszApp && pszKey)
        value = platform::PrinterValue(pszApp, pszKey);
    std::string text = value ? *value : (pszDefault ? std::string(pszDefault) : std::string());
    // Cut to the buffer, always with its terminating zero.
    std::size_t n = std::min<std::size_t>(text.size(), cchBufferMax - 1);
    auto* out = static_cast<char*>(pBuffer);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<ULONG>(n + 1);
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
    if (hini != HINI_USERPROFILE || !pszApp || !pszKey || !pszData) return FALSE;
    return platform::WriteUserProfileValue(pszApp, pszKey, pszData) ? TRUE : FALSE;
}
