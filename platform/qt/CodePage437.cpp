// Code page 437 to and from Unicode, on the core's table (core/CodePage437.h).

#include "qt/CodePage437.h"

#include <unordered_map>

#include "core/CodePage437.h"

namespace platform::qt {

// A byte becomes Unicode by indexing the core's table; the way back searches a hash map built from
// that same table on the first call.
char16_t Cp437ToUnicode(unsigned char c) { return Cp437Table[c]; }

int UnicodeToCp437(char32_t u) {
    static const std::unordered_map<char32_t, int> reverse = [] {
        std::unordered_map<char32_t, int> m;
        // Counting down lets the lowest code win should two codes share a character, since its
        // assignment comes last.
        for (int c = 255; c >= 0; --c) m[Cp437Table[c]] = c;
        return m;
    }();
    auto it = reverse.find(u);
    return it == reverse.end() ? -1 : it->second;
}

std::u16string Cp437ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    // The unsigned loop variable keeps bytes from 0x80 up as indexes 128 to 255, not negative
    // ones.
    for (unsigned char c : text) out.push_back(Cp437Table[c]);
    return out;
}

std::string Cp437ToUtf8(const std::string& text) { return Cp437TextToUtf8(text); }

std::string Utf8ToCp437(const std::string& utf8) {
    std::string out;
    for (char32_t u : DecodeUtf8(utf8)) {
        int c = UnicodeToCp437(u);
        // Code 0 is a valid result; only -1 is dropped.
        if (c >= 0) out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace platform::qt
