#include "app/UserProfile.h"

#include "pm/pm.h"

namespace {

constexpr const char* ProfileApplication = "Veltra";
// A kept folder is a path: as long as the file dialog's.
constexpr ULONG LongestChoice = CCHMAXPATH;

}  // namespace

std::string KeptChoice(const char* key) {
    std::string value(LongestChoice, '\0');
    PrfQueryProfileString(HINI_USERPROFILE, ProfileApplication, key, "", value.data(), LongestChoice);
    return value.c_str();
}

void KeepChoice(const char* key, const std::string& value) {
    PrfWriteProfileString(HINI_USERPROFILE, ProfileApplication, key, value.c_str());
}
