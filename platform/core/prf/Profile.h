#pragma once
// The system profile: served from the spooler, or from the INI file that VELTRA_PROFILE
// names, which then takes the spooler's place whole. The user profile: an INI file of the user's
// own under the XDG config folder.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of key in [app] of INI text ("[application]" lines, then "key=value"), if present.
std::optional<std::string> IniValue(std::string_view text, std::string_view app, std::string_view key);

// INI text with app/key set to value: the key's first line in [app] rewritten, else a line added at
// the end of [app], else [app] added at the end; every other line kept as it was.
std::string WithIniValue(std::string_view text, std::string_view app, std::string_view key,
                         std::string_view value);

// The user profile's file: $XDG_CONFIG_HOME/veltra/veltra.ini, else ~/.config/veltra/veltra.ini; none
// (empty) when neither is an absolute folder.
std::string UserProfilePath();

// The user profile's value of app/key, read afresh at every call.
std::optional<std::string> UserProfileValue(const std::string& app, const std::string& key);

// Sets app/key in the user profile, making its folder if need be; false when it cannot be written.
bool WriteUserProfileValue(const std::string& app, const std::string& key, const std::string& value);

// The profile's value of app/key, read afresh at every call.
std::optional<std::string> ProfileValue(const std::string& app, const std::string& key);

// The same for PrfQueryProfileString: a lookup of the default printer begins a print, and a
// printer that is missing is noted as the cause of its failure.
std::optional<std::string> PrinterValue(const std::string& app, const std::string& key);

}  // namespace platform
