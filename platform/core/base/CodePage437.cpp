/*
 * Converts text between code page 437 and UTF-8, going through Unicode code points in both
 * directions. Cp437Table is the single source of the mapping: a byte indexes it directly, and
 * UnicodeToCp437 searches a reverse map built from it, so the two directions stay in step.
 * WinCpTranslateString offers the conversions on zero-terminated strings and a buffer of the
 * caller's.
 */
#include "core/base/CodePage437.h"

#include <cstring>
#include <unordered_map>

#include "pm/win.h"

namespace platform {
namespace {

// Every character of the table lies in the Basic Multilingual Plane: one to three UTF-8 bytes.
void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

}  // namespace

std::string Cp437ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char c : text) AppendUtf8(out, Cp437Table[c]);
    return out;
}

// Codes below 0x20 and 0x7F become spaces before the table is consulted, so a line feed comes out
// as one blank and character positions are kept.
std::string Cp437ToPrintableUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char c : text) AppendUtf8(out, c < 0x20 || c == 0x7F ? U' ' : Cp437Table[c]);
    return out;
}

int UnicodeToCp437(char32_t u) {
    static const std::unordered_map<char32_t, int> reverse = [] {
        std::unordered_map<char32_t, int> m;
        // Counting down lets the lowest code win if the table holds a character twice, since the
        // last write stands.
        for (int c = 255; c >= 0; --c) m[Cp437Table[c]] = c;
        return m;
    }();
    auto it = reverse.find(u);
    return it == reverse.end() ? -1 : it->second;
}

std::string Utf8ToCp437(const std::string& text) {
    std::string out;
    for (char32_t u : DecodeUtf8(text)) {
        int c = UnicodeToCp437(u);
        // A character without a code is dropped, so the result can hold fewer characters than the
        // input.
        if (c >= 0) out.push_back(static_cast<char>(c));
    }
    return out;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string v;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // A byte that begins no sequence counts as length 1 and stands for its own value, so the
        // loop always advances.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        char32_t u = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // E2 94 80 starts as 2, becomes 0x94, then 0x2500. The bound on i + k stops a sequence cut
        // short at the end of the string.
        for (int k = 1; k < len && i + k < s.size(); ++k) u = (u << 6) | (s[i + k] & 0x3F);
        i += len;
        v.push_back(u);
    }
    return v;
}

}  // namespace platform

using namespace platform;

BOOL WinCpTranslateString(HAB, ULONG from, PCSZ source, ULONG to, ULONG size, PCH dest) {
    if (!source || !dest || size == 0) return FALSE;
    if ((from != CP_437 && from != CP_UTF8) || (to != CP_437 && to != CP_UTF8)) return FALSE;
    std::string text(source);
    if (from != to) text = from == CP_437 ? Cp437ToUtf8(text) : Utf8ToCp437(text);
    // The size counts the terminating zero: "abc" needs 4. Text that does not fit is refused
    // whole, with dest untouched.
    if (text.size() >= size) return FALSE;
    std::memcpy(dest, text.c_str(), text.size() + 1);
    return TRUE;
}
