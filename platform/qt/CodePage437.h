#pragma once
// Code page 437 to and from Unicode, with one table of our own.

#include <string>

namespace platform::qt {
char16_t Cp437ToUnicode(unsigned char c);
// The code page 437 form of a Unicode character, or -1 when it has none.
int UnicodeToCp437(char32_t u);
std::u16string Cp437ToUtf16(const std::string& text);
std::string Cp437ToUtf8(const std::string& text);
// The code page 437 text of UTF-8 input; characters without a code page 437 form are left out.
std::string Utf8ToCp437(const std::string& utf8);
}  // namespace platform::qt
