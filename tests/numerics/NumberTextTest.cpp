/*
 * Checks the way between text and numbers: taking numbers off an input line, parsing one token,
 * and writing reals and integers in fixed, scientific and plain forms. The tests are mostly tables
 * whose loops put the row's input or call into the trace, so that a failure names its row. Format
 * rows hold text already made, since the conversions run while the table is built, and the shared
 * check functions then just compare. NextNumber differs in that it shortens the line it is given,
 * so successive calls depend on their order. The last test joins PeakWavelength to the formats as
 * a report uses them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "numerics/DecimalLog.h"
#include "numerics/NumberText.h"
#include "numerics/Radiation.h"

namespace {

const Extended Inf = std::numeric_limits<Extended>::infinity();
const Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

// ---- NextNumber

struct NextNumberCase {
    // Characters ahead of the number go with it: ", 500F" gives 500 and leaves "F".
    const char* before;
    // Compared as a double, so "1E400", finite in extended precision, is expected as infinity and
    // still counts as a success.
    double result;
    // False has two cases: without any number character the line stays whole ("abc"), but a
    // malformed token is taken off all the same ("5000-6000 7" leaves " 7").
    bool ok;
    const char* after;
};

// A token ends at the first character that cannot belong to a number, so "1,5" yields 1 and leaves
// ",5". It also ends after 20 characters, which is why 22 digits leave "12". A sign inside a token
// does not end it: "1-2" is read whole and rejected.
const NextNumberCase NextNumberCases[] = {
    {"300C, 500F", 300.0, true, "C, 500F"},
    {", 500F", 500.0, true, "F"},
    {"5e3", 5000.0, true, ""},
    {"-.5K", -0.5, true, "K"},
    {"1,5", 1.0, true, ",5"},
    {"1-2", 0.0, false, ""},
    {"5E", 0.0, false, ""},
    {".", 0.0, true, ""},
    {"abc", 0.0, false, "abc"},
    {"1234567890123456789012", 12345678901234567890.0, true, "12"},
    {"   ", 0.0, false, "   "},
    {"1E-5000", 0.0, false, ""},
    {"1E400", std::numeric_limits<double>::infinity(), true, ""},
    {"0E4998", 0.0, true, ""},
    {"1E-400", 0.0, true, ""},  // finite in extended precision, 0 in double
    {"98.6 F", 98.6, true, " F"},
    {"-10C", -10.0, true, "C"},
    {"x1e-6x", 1e-6, true, "x"},
    {"5000-6000 7", 0.0, false, " 7"},
    {"+", 0.0, false, ""},
    {"q 5000", 5000.0, true, ""},
};

// N is the line's capacity; the expected results must not depend on it. Each call builds its own
// line, because NextNumber changes the one it gets.
template <std::size_t N>
void CheckNextNumber(const NextNumberCase& c) {
    Text<N> line(c.before);
    // Starts as the opposite of the expected flag, so a call that leaves it unset fails.
    bool ok = !c.ok;
    const double result = NextNumber(line, ok);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(line.View(), std::string_view(c.after));
}

TEST(NextNumber, TakesOneNumberOffTheLine) {
    for (const NextNumberCase& c : NextNumberCases) {
        SCOPED_TRACE(c.before);
        CheckNextNumber<80>(c);
        CheckNextNumber<255>(c);
    }
}

// One line serves all the calls, each starting from what the last one left. The fourth call
// therefore reads the "12" cut off the long number as a number of its own, and the fifth finds an
// empty line and fails without changing it.
TEST(NextNumber, SuccessiveCallsReadTheLineInOrder) {
    // 22 number characters: the first 20 form one token, the rest is read by the next call.
    STRING80 line("300C, 500F 1234567890123456789012");
    const struct {
        double result;
        bool ok;
        const char* after;
    } calls[] = {
        {300.0, true, "C, 500F 1234567890123456789012"},
        {500.0, true, "F 1234567890123456789012"},
        {12345678901234567890.0, true, "12"},
        {12.0, true, ""},
        {0.0, false, ""},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.after);
        bool ok = !call.ok;
        EXPECT_EQ(NextNumber(line, ok), call.result);
        EXPECT_EQ(ok, call.ok);
        EXPECT_EQ(line.View(), std::string_view(call.after));
    }
}

// ---- ParseReal

TEST(ParseReal, ValidatesAndConverts) {
    // A position of 0 means success. Otherwise it is the 1-based place of the character that made
    // the text invalid, or one past the end if the text stopped too early: "1-2" gives 2, "5E"
    // gives 3. The value is 0 on every failure.
    const struct {
        const char* text;
        Extended value;
        // An exponent is refused at the digit that takes it to 4999: in "1E000049990" that is the
        // 10th character, before the final 0 is read. "1E4998" passes this limit but overflows as
        // a value, so its position is 7, one past its six characters.
        int errorPosition;
    } cases[] = {
        {"", 0.0L, 1},
        {"+", 0.0L, 2},
        {"-", 0.0L, 2},
        {".", 0.0L, 0},
        {"-.", 0.0L, 0},
        {"+.5", 0.5L, 0},
        {"5.", 5.0L, 0},
        {"007", 7.0L, 0},
        {"-.5", -0.5L, 0},
        {"1.5E-3", 1.5e-3L, 0},
        {"2.5E+2", 250.0L, 0},
        {".E5", 0.0L, 0},
        {"12345678901234567890", 12345678901234567890.0L, 0},
        {"0.1", 0.1L, 0},  // correctly rounded in extended precision, not 0.1 as a double
        {"1E4932", 1e4932L, 0},
        {"1E-4930", 1e-4930L, 0},
        {"1E00000000000000005", 1e5L, 0},
        {"0E4998", 0.0L, 0},
        {"0.000E-4998", 0.0L, 0},
        {"1E-4998", 0.0L, 0},  // underflow: 0, no failure
        {"1E-4940", 0.0L, 0},  // below the normal range: 0, not a denormal
        {"2E4932", 0.0L, 7},   // overflow: the whole text was read
        {"1E4998", 0.0L, 7},
        {"1E4999", 0.0L, 6},  // the exponent leaves its range at its last digit
        {"1E-4999", 0.0L, 7},
        {"1E-5000", 0.0L, 7},
        {"1E000049990", 0.0L, 10},
        {"E5", 0.0L, 1},
        {"+E5", 0.0L, 2},
        {"1.2.3", 0.0L, 4},
        {"1-2", 0.0L, 2},
        {"+-1", 0.0L, 2},
        {"--1", 0.0L, 2},
        {"5E", 0.0L, 3},
        {"5E+", 0.0L, 4},
        {"5E+-1", 0.0L, 4},
        {"1E5.5", 0.0L, 4},
        {"1E5E5", 0.0L, 4},
        {"1e5", 0.0L, 2},  // the token arrives upper-cased
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -1, so a position that was never set shows up as a failure.
        int errorPosition = -1;
        const Extended value = ParseReal(c.text, errorPosition);
        // Exact equality, with no tolerance: the parsed value must be the same extended number as
        // the literal. A zero's sign escapes this comparison and is tested separately below.
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(errorPosition, c.errorPosition);
    }
}

// -0 equals 0 under ==, so the sign bit is read instead. The second text also shows that a zero
// with a huge exponent is neither an overflow nor stripped of its sign.
TEST(ParseReal, MinusSignOfAZeroIsKept) {
    int errorPosition = -1;
    EXPECT_TRUE(std::signbit(extended::Native(ParseReal("-0", errorPosition))));
    EXPECT_EQ(errorPosition, 0);
    EXPECT_TRUE(std::signbit(extended::Native(ParseReal("-0E4998", errorPosition))));
    EXPECT_EQ(errorPosition, 0);
}

// ---- Formats

struct FormatCase {
    const char* call;
    // Made when the row is initialised, so the conversion has already run before the row's trace
    // is set.
    String255 text;
    const char* expected;
};

// Takes a half-open range, so that tables of different lengths can share it.
void CheckFormats(const FormatCase* begin, const FormatCase* end) {
    for (const FormatCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->call);
        // Both sides are views, so this compares characters and length, not pointers, and padding
        // blanks count.
        EXPECT_EQ(c->text.View(), std::string_view(c->expected));
    }
}

// The arguments are value, least width and decimals. Width pads on the left but never cuts:
// 2897.15 with 8, 4 comes out nine characters long. Halves round away from zero, and a negative
// number keeps its minus even when its digits round to zero. No more than 18 decimals are written,
// and from 1e36 on the rows expect the scientific form with its 18 digits.
TEST(FixedText, Forms) {
    const FormatCase cases[] = {
        {"0.57943, 8, 4", FixedText(0.57943, 8, 4), "  0.5794"},
        {"5, 6, 2", FixedText(5, 6, 2), "  5.00"},
        {"2897.15, 8, 4", FixedText(2897.15, 8, 4), "2897.1500"},
        {"0, 6, 2", FixedText(0, 6, 2), "  0.00"},
        {"-0.001, 6, 2", FixedText(-0.001, 6, 2), " -0.00"},
        {"minus zero", FixedText(-0.0, 0, 2), "-0.00"},
        {"0.125, 0, 2", FixedText(0.125, 0, 2), "0.13"},
        {"2.5, 0, 0", FixedText(2.5, 0, 0), "3"},
        {"-3.25, 0, 1", FixedText(-3.25, 0, 1), "-3.3"},
        {"float 0.005, 0, 2", FixedText(0.005f, 0, 2), "0.00"},  // stored just below 0.005
        {"double 0.005, 0, 2", FixedText(0.005, 0, 2), "0.01"},  // stored just above
        {"9.996, 0, 2", FixedText(9.996, 0, 2), "10.00"},
        {"0.007, 0, 2", FixedText(0.007, 0, 2), "0.01"},
        {"0.0049, 0, 2", FixedText(0.0049, 0, 2), "0.00"},
        {"0.05, 0, 4", FixedText(0.05, 0, 4), "0.0500"},
        {"1/3, 0, 25", FixedText(1.0 / 3.0, 0, 25), "0.333333333333333315"},
        {"6e-19, 0, 18", FixedText(6e-19L, 0, 18), "0.000000000000000001"},
        {"4e-19, 0, 18", FixedText(4e-19L, 0, 18), "0.000000000000000000"},
        {"1.5e35, 0, 0", FixedText(1.5e35L, 0, 0), "150000000000000000000000000000000000"},
        {"123456789.123456789, 0, 9", FixedText(123456789.123456789L, 0, 9), "123456789.123456789"},
        {"1e40, 0, 0", FixedText(1e40L, 0, 0), " 1.00000000000000000E+0040"},
        {"double 1e40, 0, 0", FixedText(1e40, 0, 0), " 1.00000000000000003E+0040"},
        {"1e36, 30, 2", FixedText(1e36L, 30, 2), "     1.00000000000000000E+0036"},
        {"7, -3, 1", FixedText(7, -3, 1), "7.0"},
        {"7, 3, -1", FixedText(7, 3, -1), "  7"},
        {"NaN, 6, 2", FixedText(NaN, 6, 2), "   NAN"},
        {"inf, 6, 2", FixedText(Inf, 6, 2), "   INF"},
        {"-inf, 6, 2", FixedText(-Inf, 6, 2), "  -INF"},
        {"inf, 0, 2", FixedText(Inf, 0, 2), "INF"},
        // The legend's form for 0.01 <= T < 10.
        {"1.5 K, 10, 2", FixedText(1.5f, 10, 2), "      1.50"},
        {"9.99 K, 10, 2", FixedText(9.99f, 10, 2), "      9.99"},
    };
    CheckFormats(std::begin(cases), std::end(cases));
}

// Width also sets the precision here. Sign column, digit, point and exponent take 9 characters,
// and the decimals get the rest, at least 1 and at most 17: width 16 gives 7 decimals, width 6
// still gives a text of 10 characters, and width 30 gives 17 decimals behind 4 more blanks. NAN
// and INF are padded to the width but not cut.
TEST(SciText, Forms) {
    const FormatCase cases[] = {
        {"5000, 6", SciText(5000, 6), " 5.0E+0003"},
        {"9.96, 10", SciText(9.96, 10), " 1.0E+0001"},
        {"-0.00123, 10", SciText(-0.00123, 10), "-1.2E-0003"},
        {"0, 10", SciText(0, 10), " 0.0E+0000"},
        {"-0, 10", SciText(-0.0, 10), "-0.0E+0000"},
        {"123456, 16", SciText(123456, 16), " 1.2345600E+0005"},
        {"0.25, 11", SciText(0.25, 11), " 2.50E-0001"},
        {"0.95, 10", SciText(0.95, 10), " 9.5E-0001"},  // stored as 0.949999999999999955...
        {"1/3, 26", SciText(1.0 / 3.0, 26), " 3.33333333333333315E-0001"},
        {"1/3, 30", SciText(1.0 / 3.0, 30), "     3.33333333333333315E-0001"},
        {"largest", SciText(std::numeric_limits<Extended>::max(), 10), " 1.2E+4932"},
        {"smallest", SciText(std::numeric_limits<Extended>::denorm_min(), 10), " 3.6E-4951"},
        {"-1e-300, 0", SciText(-1e-300, 0), "-1.0E-0300"},
        {"NaN, 10", SciText(NaN, 10), "       NAN"},
        {"-inf, 10", SciText(-Inf, 10), "      -INF"},
        {"inf, 2", SciText(Inf, 2), "INF"},
    };
    CheckFormats(std::begin(cases), std::end(cases));
}

// The forms of tables and boxes, which are no program texts.
struct StringCase {
    const char* call;
    std::string text;
    const char* expected;
};

void CheckStrings(const StringCase* begin, const StringCase* end) {
    for (const StringCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->call);
        // With a std::string on the left this compares contents, not addresses.
        EXPECT_EQ(c->text, c->expected);
    }
}

// The optional second argument is added to the decimal exponent, so 5.7943e-7 with 6 becomes
// 5.7943e-01. Rounding to 17 digits can carry through: eighteen nines become
// 1.0000000000000000e+01. Zero is a bare "0" whatever the shift, and NaN and infinity give an
// empty text.
TEST(TableNumber, SeventeenDigitsWithTheExponentShifted) {
    const StringCase cases[] = {
        {"1/3", TableNumber(1.0L / 3), "3.3333333333333333e-01"},
        {"5000", TableNumber(5000), "5.0000000000000000e+03"},
        {"2/3 rounds up", TableNumber(-2.0L / 3), "-6.6666666666666667e-01"},
        {"metres to microns", TableNumber(5.7943e-7L, 6), "5.7943000000000000e-01"},
        {"9.99999999999999999 carries", TableNumber(9.99999999999999999L), "1.0000000000000000e+01"},
        {"zero", TableNumber(0, 6), "0"},
        {"NaN", TableNumber(NaN), ""},
        {"infinity", TableNumber(Inf), ""},
    };
    CheckStrings(std::begin(cases), std::end(cases));
}

// Plain numbers get 5 minus the decimal exponent as decimals, which keeps six significant digits:
// 5000 has exponent 3 and shows 2 decimals, 0.000123457 has exponent -4 and shows 9. The form
// follows the rounded value, so 999999.5, which rounds to 1000000, is written as 1.00000E+06.
TEST(ReadableNumber, SixDigitsPlainFromATenThousandthToAMillion) {
    const StringCase cases[] = {
        {"5000", ReadableNumber(5000), "5000.00"},
        {"0.57943", ReadableNumber(0.57943L), "0.579430"},
        {"below a tenth", ReadableNumber(0.000123456789L), "0.000123457"},
        {"below a ten-thousandth", ReadableNumber(0.0000123456789L), "1.23457E-05"},
        {"six integer digits", ReadableNumber(999999.4L), "999999"},
        {"rounds up to a million", ReadableNumber(999999.5L), "1.00000E+06"},
        {"a fraction in %", ReadableNumber(0.38882341323L, 2), "38.8823"},
        {"W/m2 per metre in per micron", ReadableNumber(4.021037e13L, -6), "4.02104E+07"},
        {"negative", ReadableNumber(-273.15L), "-273.150"},
        {"zero", ReadableNumber(0), "0"},
        {"infinity", ReadableNumber(Inf), ""},
    };
    CheckStrings(std::begin(cases), std::end(cases));
}

// The digits are those SciText gives for the same width; then the exponent's leading zeros go and
// the text is justified again. At width 6, 5000 is first " 5.0E+3", 7 characters with the sign
// column, and the cut to 6 takes the exponent's digit. A caller needs a width that holds the whole
// exponent.
TEST(TrimmedSciText, Forms) {
    const FormatCase cases[] = {
        {"5000, 10", TrimmedSciText(5000, 10), "    5.0E+3"},
        {"0.000001, 10", TrimmedSciText(0.000001f, 10), "    1.0E-6"},
        {"3.4e38, 10", TrimmedSciText(3.4e38f, 10), "   3.4E+38"},
        {"1.5e7, 10", TrimmedSciText(1.5e7f, 10), "    1.5E+7"},
        {"1000001, 10", TrimmedSciText(1000001.0f, 10), "    1.0E+6"},
        {"0.01, 10", TrimmedSciText(0.01f, 10), "    1.0E-2"},
        {"1e-12, 10", TrimmedSciText(1e-12f, 10), "   1.0E-12"},
        {"smallest float, 10", TrimmedSciText(1e-45f, 10), "   1.4E-45"},
        {"-2.5e-5, 10", TrimmedSciText(-2.5e-5f, 10), "   -2.5E-5"},
        {"1.5e7, 16", TrimmedSciText(1.5e7f, 16), "    1.5000000E+7"},
        // An exponent of 0 keeps its last digit.
        {"5, 10", TrimmedSciText(5.0f, 10), "    5.0E+0"},
        {"0, 10", TrimmedSciText(0.0f, 10), "    0.0E+0"},
        {"9.96, 10", TrimmedSciText(9.96f, 10), "    1.0E+1"},
        // Right-justified with RightJustify, which cuts.
        {"5000, 6", TrimmedSciText(5000, 6), " 5.0E+"},
        {"NaN, 10", TrimmedSciText(std::numeric_limits<float>::quiet_NaN(), 10), "       NAN"},
        {"inf, 10", TrimmedSciText(std::numeric_limits<float>::infinity(), 10), "       INF"},
        {"-inf, 10", TrimmedSciText(-std::numeric_limits<float>::infinity(), 10), "      -INF"},
    };
    CheckFormats(std::begin(cases), std::end(cases));
}

// Width is a minimum, as in FixedText: zero or negative adds no blanks, and a longer number is
// written whole. The smallest int32 is a case of its own because its magnitude does not fit in an
// int32.
TEST(IntText, Forms) {
    const FormatCase cases[] = {
        {"-6, 5", IntText(-6, 5), "   -6"},
        {"25000, 10", IntText(25000, 10), "     25000"},
        {"12, 0", IntText(12, 0), "12"},
        {"0, 0", IntText(0, 0), "0"},
        {"123456, 3", IntText(123456, 3), "123456"},
        {"-7, -1", IntText(-7, -1), "-7"},
        {"int32 min", IntText(std::numeric_limits<std::int32_t>::min(), 0), "-2147483648"},
        {"int32 max", IntText(std::numeric_limits<std::int32_t>::max(), 12), "  2147483647"},
        // The legend's form for 10 <= T <= 1000000.
        {"5800 K", IntText(RoundToInt(5800.0f), 10), "      5800"},
    };
    CheckFormats(std::begin(cases), std::end(cases));
}

// Unlike the number forms, this one treats width as exact: shorter text is padded on the left,
// longer text keeps its first characters, and a width of 0 or less leaves nothing.
TEST(RightJustify, Forms) {
    const FormatCase cases[] = {
        {"abc, 5", RightJustify("abc", 5), "  abc"},
        {"abcdef, 4", RightJustify("abcdef", 4), "abcd"},
        {"abc, 3", RightJustify("abc", 3), "abc"},
        {"abc, 0", RightJustify("abc", 0), ""},
        {"abc, -2", RightJustify("abc", -2), ""},
        {"empty, 3", RightJustify("", 3), "   "},
        {"STRING80", RightJustify(STRING80("xy"), 4), "  xy"},
    };
    CheckFormats(std::begin(cases), std::end(cases));
    // The result holds at most 255 characters, so a width of 300 is limited to that.
    EXPECT_EQ(RightJustify("x", 300).Length(), 255u);
}

TEST(NumberText, WideFormsAreCutAtTheirMaximumKeepingTheFirstCharacters) {
    // Padded beyond 255, a text keeps its blanks and the start of the number, or only blanks.
    const String255 text = SciText(5, 270);
    // An assertion that stops the test, since substr(244) below would throw on a text shorter than
    // 244 characters.
    ASSERT_EQ(text.Length(), 255u);
    EXPECT_EQ(text.View().substr(0, 244), std::string(244, ' '));
    // At width 270 the number's 26 characters stand behind 244 blanks, which leaves room for the
    // first 11 of them.
    EXPECT_EQ(text.View().substr(244), std::string_view(" 5.00000000"));
    // "5.00" would follow 296 blanks, so none of it fits within 255.
    EXPECT_EQ(FixedText(5, 300, 2).View(), std::string(255, ' '));
}

// ---- The peak report's numbers

enum class Form { Sci, Fixed, Trimmed };

// The temperatures lie on and beside the points where the form changes: 9.999 and 10, 31999 and
// 32000, 0.01 and 0.02. The form goes by the value before rounding, so 9.999 stays Fixed although
// it prints as 10.00.
TEST(NumberText, PeakReportNumbers) {
    // Kelvin values as stored in single precision; the form is the one the report chooses for the value.
    const struct {
        float kelvin;
        Form form;
        const char* temperature;
        // Digits past about the seventh show single-precision rounding, as in 2897149.8624 at
        // 0.001 K, so these texts also pin down the precision of the calculation.
        const char* peak;
    } cases[] = {
        {5000.0f, Form::Sci, " 5.0E+0003", "  0.5794"},
        {300.0f, Form::Sci, " 3.0E+0002", "  9.6572"},
        {373.15f, Form::Sci, " 3.7E+0002", "  7.7640"},
        {310.15f, Form::Sci, " 3.1E+0002", "  9.3411"},
        {5.0f, Form::Fixed, "  5.00", "579.4300"},
        {50000.0f, Form::Trimmed, "    5.0E+4", "  0.0579"},
        {0.001f, Form::Trimmed, "    1.0E-3", "2897149.8624"},
        {10.0f, Form::Sci, " 1.0E+0001", "289.7150"},
        {9.999f, Form::Fixed, " 10.00", "289.7440"},
        {31999.0f, Form::Sci, " 3.2E+0004", "  0.0905"},
        {32000.0f, Form::Trimmed, "    3.2E+4", "  0.0905"},
        {0.01f, Form::Trimmed, "    1.0E-2", "289715.0065"},
        {0.02f, Form::Fixed, "  0.02", "144857.5032"},
        {1e-6f, Form::Trimmed, "    1.0E-6", "2897150007.3"},
        {2.7f, Form::Fixed, "  2.70", "1073.0185"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kelvin);
        // The widths differ by form: 6 is a minimum for SciText, which still returns 10
        // characters, while TrimmedSciText would cut at 6 and so gets 10.
        const String255 temperature = c.form == Form::Sci     ? SciText(c.kelvin, 6)
                                      : c.form == Form::Fixed ? FixedText(c.kelvin, 6, 2)
                                                              : TrimmedSciText(c.kelvin, 10);
        EXPECT_EQ(temperature.View(), std::string_view(c.temperature));
        // Microns, multiplied in extended precision; the report keeps the first 12 characters.
        const Text<12> peak = FixedText(static_cast<Extended>(PeakWavelength(c.kelvin)) * 1000000.0L, 8, 4);
        // Width 8 does not limit a long number, but Text<12> does: at 1e-6 K three decimals are
        // lost.
        EXPECT_EQ(peak.View(), std::string_view(c.peak));
    }
    // The same value without the 12-character limit, showing that the shortening comes from the
    // Text<12> and not from FixedText.
    EXPECT_EQ(FixedText(static_cast<Extended>(PeakWavelength(1e-6f)) * 1000000.0L, 8, 4).View(),
              std::string_view("2897150007.3146"));
}

}  // namespace
