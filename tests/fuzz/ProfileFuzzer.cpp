// The profile file that VELTRA_PROFILE names, with arbitrary contents: read from the file as the text says,
// every value one that a line of the file gives after its first '=', PrfQueryProfileString cutting it to any
// buffer with its terminating zero, and the default printer's description taken apart without a fault.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/prf/Profile.h"
#include "pm/prf.h"
#include "print/PrintPlot.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& app, const std::string& key) {
    std::fprintf(stderr, "%s: [%s] %s\n", what, app.c_str(), key.c_str());
    std::abort();
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        lines.push_back(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    }
    return lines;
}

// A value must be what some line of the file holds after its first '=', without a closing carriage return.
bool SomeLineGives(const std::vector<std::string_view>& lines, std::string_view value) {
    for (std::string_view line : lines) {
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view v = line.substr(eq + 1);
        if (!v.empty() && v.back() == '\r') v.remove_suffix(1);
        if (v == value) return true;
    }
    return false;
}

void CheckQuery(const std::string& text, const std::vector<std::string_view>& lines, const std::string& app,
                const std::string& key) {
    std::optional<std::string> value = platform::ProfileValue(app, key);
    if (value != platform::IniValue(text, app, key)) Fail("the file reads otherwise than its text", app, key);
    if (value && (value->find('\n') != std::string::npos || !SomeLineGives(lines, *value)))
        Fail("a value that no line gives", app, key);
    const std::string fallback = "dflt;";
    const std::string& want = value ? *value : fallback;
    for (ULONG room : {1u, 2u, 35u, 257u, 4096u}) {
        std::vector<char> buffer(room + 1, '\x55');
        ULONG n = PrfQueryProfileString(HINI_PROFILE, app.c_str(), key.c_str(), fallback.c_str(),
                                        buffer.data(), room);
        std::size_t kept = std::min<std::size_t>(want.size(), room - 1);
        if (n != kept + 1 || std::memcmp(buffer.data(), want.data(), kept) != 0 || buffer[kept] != '\0' ||
            buffer[room] != '\x55')
            Fail("PrfQueryProfileString does not cut the value to its buffer", app, key);
    }
}

const std::string& ProfilePath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string p = std::string(dir && *dir ? dir : "/tmp") + "/veltra-profile-fuzz-" +
                        std::to_string(getpid()) + ".ini";
        std::atexit([] { std::remove(ProfilePath().c_str()); });
        return p;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ProfilePath();
    const std::string text(reinterpret_cast<const char*>(data), size);
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }
    setenv("VELTRA_PROFILE", path.c_str(), 1);
    const std::vector<std::string_view> lines = Lines(text);

    // The program's own two questions, then the sections and keys the file itself names.
    std::set<std::pair<std::string, std::string>> queries{{"PM_SPOOLER", "PRINTER"}};
    if (auto printer = platform::ProfileValue("PM_SPOOLER", "PRINTER"))
        queries.insert({"PM_SPOOLER_PRINTER", printer->substr(0, printer->find(';'))});
    std::vector<std::string> apps{"PM_SPOOLER_PRINTER"}, keys;
    for (std::string_view line : lines) {
        std::size_t open = line.find('['), close = line.find(']');
        if (open != std::string_view::npos && close != std::string_view::npos && close > open &&
            apps.size() < 6)
            apps.emplace_back(line.substr(open + 1, close - open - 1));
        std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && keys.size() < 6) keys.emplace_back(line.substr(0, eq));
    }
    for (const auto& app : apps)
        for (const auto& key : keys) queries.insert({app, key});
    for (const auto& [app, key] : queries) {
        // Names with a zero byte cannot be asked through the zero-ended interface.
        if (app.find('\0') != std::string::npos || key.find('\0') != std::string::npos) continue;
        CheckQuery(text, lines, app, key);
    }

    // No spooler serves the fuzzer, so no printer opens, whatever the description says.
    if (OpenDefaultPrinter() != NULLHANDLE)
        Fail("a printer opened without a spooler", "PM_SPOOLER", "PRINTER");
    if (!std::memchr(DriverName, 0, sizeof DriverName) || !std::memchr(QueueName, 0, sizeof QueueName))
        Fail("an unterminated driver or queue name", "PM_SPOOLER_PRINTER", "");
    // Removed after each input: libFuzzer may end its run without the exit handlers, and a file left in
    // TMPDIR would outlive it.
    std::remove(path.c_str());
    return 0;
}
