#include "cups/DefaultDestination.h"

#include <unistd.h>

#include <cstdlib>

#include "core/base/Environment.h"
#include "core/prf/SmallFile.h"

namespace platform::cups {
namespace {

// An lpoptions file holds a line or two per queue; a larger one is not read.
constexpr std::size_t MaxLpoptions = 1 << 20;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool IsDefaultKeyword(std::string_view word) {
    constexpr std::string_view keyword = "default";
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if ((word[i] | 0x20) != keyword[i]) return false;
    return true;
}

std::string FileDefault(const std::string& path) {
    std::optional<std::string> text = ReadSmallFile(path, MaxLpoptions);
    return text ? LpoptionsDefault(*text) : std::string();
}

// libcups takes its server root from the environment unless the program runs set-user or set-group id.
std::string ServerRoot() {
    const bool privileged = (geteuid() != getuid() && getuid() != 0) || getegid() != getgid();
    const std::string root = privileged ? std::string() : Env("CUPS_SERVERROOT");
    return root.empty() ? "/etc/cups" : root;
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
    const std::string home = Env("HOME");
    std::string name = home.empty() ? std::string() : FileDefault(home + "/.cups/lpoptions");
    if (name.empty()) name = FileDefault(ServerRoot() + "/lpoptions");
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace platform::cups
