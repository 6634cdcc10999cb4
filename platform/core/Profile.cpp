// PrfQueryProfileString on the spooler's queues or a profile file.

#include "core/Profile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/Backend.h"
#include "core/Errors.h"
#include "core/RegularFile.h"
#include "pm/dev.h"
#include "pm/prf.h"

namespace platform {
namespace {

// A profile is a few lines; anything larger is not one, and never read whole.
constexpr std::size_t MaxProfileFile = 1 << 20;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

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

std::optional<std::string> ProfileValue(const std::string& app, const std::string& key) {
    if (const char* file = std::getenv("VELTRA_PROFILE"); file && *file) {
        std::optional<std::string> text = ReadRegularFile(file, MaxProfileFile);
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
        NoteError(PMERR_SPL_PRINTER_NOT_SET_UP, "The printer " + key + " is not set up.");
    return value;
}

}  // namespace platform

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
    if (!pBuffer || cchBufferMax == 0) return 0;
    std::optional<std::string> value;
    bool known = hini == HINI_PROFILE || hini == HINI_USERPROFILE || hini == HINI_SYSTEMPROFILE;
    if (known && pszApp && pszKey) value = platform::PrinterValue(pszApp, pszKey);
    std::string text = value ? *value : (pszDefault ? std::string(pszDefault) : std::string());
    // Cut to the buffer, always with its terminating zero.
    std::size_t n = std::min<std::size_t>(text.size(), cchBufferMax - 1);
    auto* out = static_cast<char*>(pBuffer);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<ULONG>(n + 1);
}
