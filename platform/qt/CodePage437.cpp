// Code page 437 to and from Unicode, on the core's table (core/CodePage437.h).

#include "qt/CodePage437.h"

#include <unordered_map>

#include "core/CodePage437.h"

namespace platform::qt {

char16_t Cp437ToUnicode(unsigned char c) { return Cp437Table[c]; }

int UnicodeToCp437(char32_t u) {
    static const std::unordered_map<char32_t, int> reverse = [] {
        std::unordered_map<char32_t, int> m;
        for (int c = 255; c >= 0; --c) m[Cp437Table[c]] = c;
        return m;
    }();
    auto it = reverse.find(u);
    return it == reverse.end() ? -1 : it->second;
}

std::u16string Cp437ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (unsigned char c : text) out.push_back(Cp437Table[c]);
    return out;
}

std::string Cp437ToUtf8(const std::string& text) { return Cp437TextToUtf8(text); }

std::string Utf8ToCp437(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        char32_t u = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k < len && i + k < utf8.size(); ++k) u = (u << 6) | (utf8[i + k] & 0x3F);
        i += len;
        int c = UnicodeToCp437(u);
        if (c >= 0) out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace platform::qt
