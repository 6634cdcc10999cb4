#include "cups/DefaultDestination.h"

#include <cstdlib>

#include "core/prf/SmallFile.h"
#include "cups/ClientFiles.h"

namespace platform::cups {
namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool IsDefaultKeyword(std::string_view word) {
    constexpr std::string_view keyword = "default";
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] | 0x20) != keyword[i]) return false;
    return true;
}

std::string FileDefault(const std::string& path) {
    std::optional<std::string> text = ReadSmallFile(path, MaxSettingsFile);
    return text ? LpoptionsDefault(*text) : std::string();
}

}  // namespace

// As libcups reads a configuration line: a comment from '#' on, blanks around, the keyword up to the first
// blank, then the value.
std::string LpoptionsDefault(std::string_view text) {
    while (!text.empty()) {
        std::size_t eol = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        line = line.substr(0, line.find('#'));
        while (!line.empty() && Blank(line.front())) line.remove_prefix(1);
        std::size_t end = 0;
        while (end < line.size() && !Blank(line[end])) ++end;
        if (!IsDefaultKeyword(line.substr(0, end))) continue;
        std::string_view value = line.substr(end);
        while (!value.empty() && Blank(value.front())) value.remove_prefix(1);
        // The first Default with a value decides, even when it names no queue ("Default /instance").
        if (!value.empty()) return std::string(value.substr(0, value.find_first_of(" \t/")));
    }
    return {};
}

std::optional<std::string> LocalDefaultDestination() {
    // Set, even to nothing, the variables name the destination.
    if (const char* env = std::getenv("LPDEST")) return env;
    if (const char* env = std::getenv("PRINTER"); env && std::string_view(env) != "lp") return env;
    const std::optional<std::string> home = UserHome();
    std::string name = home ? FileDefault(*home + "/.cups/lpoptions") : std::string();
    if (name.empty()) name = FileDefault(ServerRoot() + "/lpoptions");
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace platform::cups
