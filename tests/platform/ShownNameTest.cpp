// Outside names in messages: one quoted form, with every byte that cannot be shown as itself escaped, in the
// code page of the message's target.

#include <gtest/gtest.h>

#include <string>

#include "pm/pm.h"
#include "pm/shown.h"
#include "tests/support/Random.h"

namespace {

TEST(ShownName, QuotesTheNameAndEscapesWhatCannotBeShown) {
    const struct {
        std::string name, utf8, cp437;
    } cases[] = {
        {"", "''", "''"},
        {"/home/u/plot.pdf", "'/home/u/plot.pdf'", "'/home/u/plot.pdf'"},
        {"it's a plot.pdf", "'it's a plot.pdf'", "'it's a plot.pdf'"},
        // Control characters: C0 (a line end, a tab, a terminal's escape), Delete, C1 (CSI, NEL).
        {"bad\x01name\ttab", "'bad\\x01name\\x09tab'", "'bad\\x01name\\x09tab'"},
        {"a\nb\x1b[2J\x7f", "'a\\x0Ab\\x1B[2J\\x7F'", "'a\\x0Ab\\x1B[2J\\x7F'"},
        {"c1\xc2\x9b\xc2\x85", "'c1\\xC2\\x9B\\xC2\\x85'", "'c1\\xC2\\x9B\\xC2\\x85'"},
        // Characters that break a text's line or turn its direction.
        {"x\xe2\x80\xa8y\xe2\x80\xaez\xe2\x81\xa6", "'x\\xE2\\x80\\xA8y\\xE2\\x80\\xAEz\\xE2\\x81\\xA6'",
         "'x\\xE2\\x80\\xA8y\\xE2\\x80\\xAEz\\xE2\\x81\\xA6'"},
        // Bytes of no well-formed character: stray, cut short, overlong, a surrogate, beyond U+10FFFF.
        {"\xff\x80 \xc3", "'\\xFF\\x80 \\xC3'", "'\\xFF\\x80 \\xC3'"},
        {"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80", "'\\xC0\\xAF\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80'",
         "'\\xC0\\xAF\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80'"},
        // A backslash is doubled, so that an escape reads back as one.
        {"a\\x41", "'a\\\\x41'", "'a\\\\x41'"},
        // Other characters as themselves, in code page 437 where it has a form for them.
        {"B\xc3\xbc"
         "cher/\xc2\xb5m.pdf",
         "'B\xc3\xbc"
         "cher/\xc2\xb5m.pdf'",
         "'B\x81"
         "cher/\xe6m.pdf'"},
        {"\xe2\x82\xac \xf0\x9f\x93\x88", "'\xe2\x82\xac \xf0\x9f\x93\x88'",
         "'\\xE2\\x82\\xAC \\xF0\\x9F\\x93\\x88'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(pm::ShownName(c.name), c.utf8);
        EXPECT_EQ(pm::ShownName(c.name, CP_UTF8), c.utf8);
        EXPECT_EQ(pm::ShownName(c.name, CP_437), c.cp437);
    }
}

// The name's bytes read back from the shown form: \\ a backslash, \xNN a byte, anything else itself; in
// code page 437, a shown byte stands for its character's UTF-8.
std::string ReadBack(const std::string& shown, ULONG codePage) {
    std::string name, plain;
    const auto flush = [&] {
        if (codePage == CP_437 && !plain.empty()) {
            std::string utf8(plain.size() * 3 + 1, '\0');
            WinCpTranslateString(0, CP_437, plain.c_str(), CP_UTF8, static_cast<ULONG>(utf8.size()),
                                 utf8.data());
            plain = utf8.c_str();
        }
        name += plain;
        plain.clear();
    };
    for (std::size_t i = 1; i + 1 < shown.size(); ++i) {
        if (shown[i] != '\\') {
            plain += shown[i];
            continue;
        }
        flush();
        if (shown[i + 1] == '\\') {
            name += '\\';
            ++i;
        } else {
            name += static_cast<char>(std::stoi(shown.substr(i + 2, 2), nullptr, 16));
            i += 3;
        }
    }
    flush();
    return name;
}

// Whatever the bytes, the shown form holds no control character, is well-formed UTF-8 (or code page 437
// without a control code), and gives the name back byte for byte.
TEST(ShownName, AnyNameStaysOnItsLineAndReadsBack) {
    scenario::Random random;
    SCOPED_TRACE(random.Note());
    const std::string pieces[] = {"a",
                                  "Z",
                                  " ",
                                  "'",
                                  "\\",
                                  "\\x41",
                                  "\t",
                                  "\n",
                                  "\x1b",
                                  "\x7f",
                                  "\x80",
                                  "\xff",
                                  "\xc3",
                                  "\xc3\xa9",
                                  "\xc2\x9b",
                                  "\xe2\x82\xac",
                                  "\xe2\x80\xae",
                                  "\xf0\x9f\x93\x88",
                                  "\xed\xa0\x80",
                                  "\xc0\xaf",
                                  "\xce\xbc",
                                  "\xc2\xb5"};
    for (int run = 0; run < 2000; ++run) {
        std::string name;
        for (int n = random.Pick(12); n > 0; --n) name += pieces[random.Pick(std::size(pieces))];
        for (ULONG codePage : {CP_UTF8, CP_437}) {
            const std::string shown = pm::ShownName(name, codePage);
            SCOPED_TRACE(shown);
            ASSERT_GE(shown.size(), 2u);
            EXPECT_EQ(shown.front(), '\'');
            EXPECT_EQ(shown.back(), '\'');
            for (unsigned char b : shown) ASSERT_TRUE(b >= 0x20 && b != 0x7F) << int(b);
            if (codePage == CP_UTF8) {
                // Well-formed, and free of C1 codes and of the line and direction controls: shown again, it
                // escapes nothing but its backslashes.
                std::string doubled;
                for (char b : shown) doubled += b == '\\' ? std::string("\\\\") : std::string(1, b);
                EXPECT_EQ(pm::ShownName(shown), "'" + doubled + "'");
            }
            EXPECT_EQ(ReadBack(shown, codePage), name);
        }
    }
}

}  // namespace
