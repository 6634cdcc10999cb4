// pm::ShownName: outside names in messages, in one form.

#include <cstdio>

#include "core/base/CodePage437.h"
#include "pm/shown.h"

namespace {

// The length of the well-formed UTF-8 sequence at the start of s, with its character in u; 0 when the first
// byte begins none (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t Sequence(std::string_view s, char32_t& u) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(0);
    std::size_t n = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (n == 0 || n > s.size()) return 0;
    u = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        u = (u << 6) | (byte(i) & 0x3F);
    }
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (u < least[n] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
    return n;
}

// Characters that steer a terminal or a text's layout instead of being read.
bool Control(char32_t u) {
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0x200E || u == 0x200F ||
           (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

void Escape(std::string& shown, std::string_view bytes) {
    for (unsigned char b : bytes) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        shown += hex;
    }
}

}  // namespace

namespace pm {

std::string ShownName(std::string_view name, ULONG codePage) {
    std::string shown = "'";
    while (!name.empty()) {
        char32_t u = 0;
        const std::size_t n = Sequence(name, u);
        const std::string_view bytes = name.substr(0, n ? n : 1);
        name.remove_prefix(bytes.size());
        if (n == 0 || Control(u)) {
            Escape(shown, bytes);
        } else if (u == '\\') {
            shown += "\\\\";
        } else if (codePage != CP_437) {
            shown += bytes;
        } else if (const int c = platform::UnicodeToCp437(u); c >= 0x20 && c != 0x7F) {
            shown += static_cast<char>(c);
        } else {
            Escape(shown, bytes);
        }
    }
    return shown + "'";
}

}  // namespace pm
