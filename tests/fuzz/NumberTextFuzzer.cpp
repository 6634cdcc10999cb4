// ParseReal and NextNumber on arbitrary lines, against the number grammar written out here on its own:
// which texts are numbers, where reading stops, the value the text stands for, and what NextNumber takes
// out of the line. The scientific text of every value read must read back as the same value.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "numerics/NumberText.h"

namespace {

void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool NumberChar(char c) { return Digit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'; }

// Where the grammar stops reading the text (1-based), or nothing when the whole text is a number's form.
std::optional<std::size_t> GrammarStop(std::string_view t) {
    std::size_t i = 0, n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t mantissa = i;
    while (i < n && Digit(t[i])) ++i;
    if (i < n && t[i] == '.')
        for (++i; i < n && Digit(t[i]); ++i) {
        }
    if (i == mantissa) return i + 1;
    if (i < n && t[i] == 'E') {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        if (i == n || !Digit(t[i])) return i + 1;
        long exponent = 0;
        for (; i < n && Digit(t[i]); ++i) {
            exponent = exponent * 10 + (t[i] - '0');
            if (exponent > 4998) return i + 1;
        }
    }
    if (i < n) return i + 1;
    return std::nullopt;
}

// The value a text of the number form stands for, from the C library's own reading of it.
long double Meant(std::string_view t) {
    std::string s(t);
    // The C library reads no mantissa made of a full stop alone; it stands for 0.
    std::size_t signEnd = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    std::size_t mantissaEnd = s.find('E');
    if (mantissaEnd == std::string::npos) mantissaEnd = s.size();
    if (s.substr(signEnd, mantissaEnd - signEnd) == ".") s.insert(signEnd, "0");
    return std::strtold(s.c_str(), nullptr);
}

bool Close(long double got, long double want) {
    if (got == want) return true;
    return std::fabs(got - want) <= std::fabs(want) * 0x1p-60L;
}

void CheckParseReal(std::string_view text) {
    int position = -1;
    long double value = ParseReal(text, position);
    std::optional<std::size_t> stop = GrammarStop(text);
    if (stop) {
        if (position != static_cast<int>(*stop)) Fail("ParseReal stops elsewhere than the grammar", text);
        if (value != 0) Fail("a failed ParseReal is not 0", text);
        return;
    }
    long double want = Meant(text);
    if (std::isinf(want)) {
        // Beyond the extended range: fails one past the end (a value just at the edge may still round in).
        if (position == 0 && !(std::fabs(value) >= LDBL_MAX / 2)) Fail("an overflow reads as a number", text);
        if (position != 0 && (position != static_cast<int>(text.size()) + 1 || value != 0))
            Fail("an overflow fails elsewhere than past the end", text);
        return;
    }
    if (position != 0) Fail("a number fails to read", text);
    if (std::fabs(want) < LDBL_MIN) {
        if (value != 0 && !Close(value, want)) Fail("an underflow reads as something else than 0", text);
        return;
    }
    if (!Close(value, want)) Fail("ParseReal reads another value", text);
    if (std::isnan(value)) Fail("ParseReal gives a NaN", text);
}

// The scientific text with 18 digits reads back as the value, to within its last digit.
void CheckSciText(long double value, std::string_view source) {
    if (!std::isfinite(value)) return;
    String255 text = SciText(value, 26);
    std::string_view v = text.View();
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    int position = -1;
    long double back = ParseReal(v, position);
    if (position != 0) Fail("SciText writes what ParseReal cannot read", source);
    if (std::fabs(back - value) > std::fabs(value) * 1e-17L) Fail("SciText does not read back", source);
}

template <std::size_t N>
void CheckNextNumber(std::string_view input) {
    Text<N> line(input);
    for (int calls = 0; calls <= static_cast<int>(N); ++calls) {
        const std::string before = line.Str();
        std::size_t skip = 0;
        while (skip < before.size() && !NumberChar(before[skip])) ++skip;
        bool ok = true;
        double value = NextNumber(line, ok);
        if (skip == before.size()) {
            if (ok || value != 0 || line.Str() != before) Fail("a line without a number is changed", before);
            return;
        }
        std::string run;
        for (std::size_t i = skip; i < before.size() && run.size() < 20 && NumberChar(before[i]); ++i)
            run += before[i] == 'e' ? 'E' : before[i];
        int position = -1;
        long double read = ParseReal(run, position);
        if (ok != (position == 0)) Fail("NextNumber's ok differs from its token's", before);
        if (value != (ok ? static_cast<double>(read) : 0.0))
            Fail("NextNumber's value differs from its token's", before);
        if (line.Str() != before.substr(skip + run.size())) Fail("NextNumber takes out another part", before);
        if (ok) CheckSciText(value, before);
        if (line.Empty()) return;
    }
    Fail("NextNumber does not use the line up", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size < 255 ? size : 255);
    CheckParseReal(text);
    // Every stretch of number characters as NextNumber hands it over, upper-cased and at most 20 long.
    std::string token;
    for (char c : text) {
        if (NumberChar(c)) token += c == 'e' ? 'E' : c;
        if ((!NumberChar(c) || token.size() == 20) && !token.empty()) {
            CheckParseReal(token);
            token.clear();
        }
    }
    if (!token.empty()) CheckParseReal(token);
    CheckNextNumber<80>(text);
    CheckNextNumber<255>(text);
    return 0;
}
