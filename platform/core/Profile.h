#pragma once
// The system profile: served from the spooler, or from the INI file that VELTRA_PROFILE
// names, which then takes the spooler's place whole.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of key in [app] of INI text ("[application]" lines, then "key=value"), if present.
std::optional<std::string> IniValue(std::string_view text, std::string_view app, std::string_view key);

// The profile's value of app/key, read afresh at every call.
std::optional<std::string> ProfileValue(const std::string& app, const std::string& key);

// The same for PrfQueryProfileString: a lookup of the default printer begins a print, and a
// printer that is missing is noted as the cause of its failure.
std::optional<std::string> PrinterValue(const std::string& app, const std::string& key);

}  // namespace platform
