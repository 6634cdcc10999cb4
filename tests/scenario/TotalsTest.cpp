// The lesson's numbers: `veltra --totals` prints the CSV alone (or one line and code 2 for a mistake), and
// the Totals box of the plot shows the same numbers for the same lines, to its digits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/Radiation.h"
#include "tests/support/Scenario.h"

namespace {

using support::ScratchDir;

const std::string ProgramPath = VELTRA_PROGRAM;
const std::string Header =
    "temperature_K,exitance_W_m2,peak_um,peak_W_m2_um,visible_fraction,range_fraction,cie_x,cie_y,srgb";

// No display is reachable, and whatever the run caches goes to a folder of the test's own.
support::Result Totals(const std::string& input, std::vector<std::string> args = {"--totals"}) {
    static ScratchDir cache("totals-cache");
    std::vector<std::string> argv = {ProgramPath};
    argv.insert(argv.end(), args.begin(), args.end());
    const support::Env env = {{"DISPLAY", std::nullopt},
                              {"WAYLAND_DISPLAY", std::nullopt},
                              {"QT_QPA_PLATFORM", std::nullopt},
                              {"XDG_CACHE_HOME", cache.Path()}};
    return support::Run(argv, env, support::milliseconds(60000), input);
}

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    if (!text.empty() && text.back() == by) parts.push_back("");
    return parts;
}

struct Row {
    long double T, exitance, peak, peakExitance, visible, range, x, y;
    bool coloured;
    std::string srgb;
};

// The CSV's rows, each field checked for its form on the way.
std::vector<Row> Rows(const std::string& csv) {
    const std::regex real("-?[1-9]\\.[0-9]{16}e[+-][0-9]{2,4}|0");
    std::vector<Row> rows;
    std::vector<std::string> lines = Split(csv, '\n');
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return rows;
    EXPECT_EQ(lines.front(), Header);
    EXPECT_EQ(lines.back(), "") << "the last line ends in a line end";
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::vector<std::string> f = Split(lines[i], ',');
        EXPECT_EQ(f.size(), 9u);
        if (f.size() != 9) continue;
        for (int k = 0; k < 6; ++k) EXPECT_TRUE(std::regex_match(f[k], real)) << f[k];
        Row r{};
        long double* values[] = {&r.T,       &r.exitance, &r.peak, &r.peakExitance,
                                 &r.visible, &r.range,    &r.x,    &r.y};
        for (int k = 0; k < 6; ++k) *values[k] = std::stold(f[k]);
        r.coloured = !f[8].empty();
        if (r.coloured) {
            EXPECT_TRUE(std::regex_match(f[6], real) && std::regex_match(f[7], real)) << f[6] << " " << f[7];
            EXPECT_TRUE(std::regex_match(f[8], std::regex("#[0-9a-f]{6}"))) << f[8];
            r.x = std::stold(f[6]);
            r.y = std::stold(f[7]);
            r.srgb = f[8];
        } else {
            EXPECT_EQ(f[6] + f[7], "");
        }
        rows.push_back(r);
    }
    return rows;
}

TEST(Totals, TheCsvHoldsARowPerTemperatureHottestFirst) {
    // Typed out of order, in three units, with a refusal among them: the rows follow the legend.
    auto run = Totals("300 5778 -5 1000 26.85C 3000 499.99 500 1E-6 4.6E8\n\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<Row> rows = Rows(run.out);
    ASSERT_EQ(rows.size(), 9u) << run.out;
    const long double c1 = FirstRadiationConstant, c2 = SecondRadiationConstant, pi = 3.14159265358979323846L;
    const long double sigma = c1 * std::pow(pi, 4.0L) / (15 * std::pow(c2, 4.0L));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(testing::Message() << r.T << " K");
        if (i > 0) {
            EXPECT_GE(rows[i - 1].T, r.T);
        }
        EXPECT_NEAR(r.exitance / (sigma * std::pow(r.T, 4.0L)), 1.0L, 1e-12L);
        EXPECT_NEAR(r.peak * r.T / 2897.15L, 1.0L, 1e-12L);
        // The exitance at the peak grows with T⁵ (1.2867318e-5 T⁵ W/m³).
        EXPECT_NEAR(r.peakExitance * 1e6L / (1.2867318e-5L * std::pow(r.T, 5.0L)), 1.0L, 1e-7L);
        for (long double f : {r.visible, r.range}) {
            EXPECT_GE(f, 0.0L);
            EXPECT_LE(f, 1.0L);
        }
        // The default range, ~6.9 peaks of the coolest, holds nearly all of the hotter curves.
        if (r.T >= 1) {
            EXPECT_GT(r.range, 0.999L);
        }
        EXPECT_EQ(r.coloured, r.T >= 500);
    }
    // 26.85 C is 300 K in single precision: the two rows are the same numbers.
    EXPECT_EQ(rows[6].exitance, rows[7].exitance);
    // The lesson's shares of the visible band: the Sun about 39 %, a 3000 K lamp about 8 %.
    EXPECT_NEAR(rows[1].visible, 0.39L, 0.005L);
    EXPECT_NEAR(rows[2].visible, 0.08L, 0.005L);
}

TEST(Totals, StandardOutputHoldsTheCsvAloneAndAMistakeIsOneLine) {
    // The report lines and refusals of the dialogue stay out of the CSV.
    auto good = Totals("5000 x\n3 1\n0 2\n");
    EXPECT_EQ(good.code, 2) << "the refused range is the mistake; no second try is read";
    const struct {
        const char* input;
        std::vector<std::string> args;
        const char* what;
    } mistakes[] = {
        {"5000\n3 1\n", {"--totals"}, "the plot range is refused"},
        {"5000\nabc\n", {"--totals"}, "the plot range is refused"},
        {"-5 0\n\n", {"--totals"}, "there is nothing to plot"},
        {"q 5000\n\n", {"--totals"}, "there is nothing to plot"},
        {"", {"--totals"}, "there is nothing to plot"},
        {"1E9\n\n", {"--totals"}, "the plot cannot be scaled"},
        {"5000\n\n", {"--totals", "--export", "t.pdf"}, "cannot go together"},
        {"5000\n\n", {"--totals", "--large"}, "needs --export"},
        {"5000\n\n", {"--totals=yes"}, "takes no value"},
    };
    for (const auto& m : mistakes) {
        SCOPED_TRACE(m.input);
        auto run = Totals(m.input, m.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(m.what), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    auto run = Totals("5000 300 x\n0.5 2 3\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Rows(run.out).size(), 2u) << run.out;
}

// The numbers of a box line, in order, as written (plain decimals or E notation).
std::vector<long double> Numbers(const std::string& line) {
    static const std::regex number("-?[0-9]+\\.?[0-9]*(E[+-][0-9]+)?");
    std::vector<long double> found;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it)
        found.push_back(std::stold(it->str()));
    return found;
}

// What the box shows is the CSV's number to 6 significant digits.
void ExpectShown(long double shown, long double csv, const char* what) {
    SCOPED_TRACE(what);
    if (csv == 0) {
        EXPECT_EQ(shown, 0.0L);
        return;
    }
    const long double unit = std::pow(10.0L, std::floor(std::log10(std::fabs(csv))) - 5);
    EXPECT_LE(std::fabs(shown - csv), unit / 2 * (1 + 1e-9L)) << shown << " against " << csv;
}

TEST(Totals, TheBoxShowsTheNumbersOfTheCommandLine) {
    const struct {
        std::string temperatures, range;
    } cases[] = {
        {"50000 5778 3000 300 1E-6 2.7 100C 499.9 500 1E6", ""},
        {"6500 2856 1000", "0.38 0.7"},
        {"10000 4.6E8", "1E-3 1E6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temperatures + " / " + c.range);
        auto cli = Totals(c.temperatures + "\n" + c.range + "\n");
        ASSERT_EQ(cli.code, 0) << cli.err;
        const std::vector<Row> rows = Rows(cli.out);
        auto window = scenario::Run("type " + c.temperatures + "\nkey Enter\ntype " + c.range +
                                    "\nkey Enter\nkey Enter\nmenu 20\nbox\nkey Enter\nstate\n");
        ASSERT_EQ(window.Starting("box: ").size(), 1u) << window.err;
        const std::string prefix = "box: Veltra Totals: ";
        const std::string box = window.Starting("box: ").front();
        ASSERT_EQ(box.compare(0, prefix.size(), prefix), 0) << box;
        EXPECT_EQ(window.Value("MessageBox"), "closed");
        std::vector<std::string> lines;
        for (std::size_t from = prefix.size();;) {
            const std::size_t end = box.find("\\n", from);
            lines.push_back(box.substr(from, end - from));
            if (end == std::string::npos) break;
            from = end + 2;
        }
        // A line on the bands and a blank one, then three lines a temperature.
        ASSERT_EQ(lines.size(), 2 + 3 * rows.size()) << box;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            SCOPED_TRACE(testing::Message() << r.T << " K");
            const std::string& head = lines[2 + 3 * i];
            // The temperature before the colon, the colour after it.
            const std::vector<long double> a = Numbers(head.substr(0, head.find(" K: "))),
                                           b = Numbers(lines[3 + 3 * i]), p = Numbers(lines[4 + 3 * i]);
            ASSERT_EQ(a.size(), 1u) << head;
            ExpectShown(a[0], r.T, "temperature");
            if (r.coloured) {
                EXPECT_NE(head.find("sRGB " + r.srgb + ","), std::string::npos) << head;
            } else {
                EXPECT_NE(head.find("sRGB \u2500, x \u2500, y \u2500"), std::string::npos) << head;
            }
            ASSERT_EQ(b.size(), 3u) << lines[3 + 3 * i];
            ExpectShown(b[0], r.exitance, "exitance");
            ExpectShown(b[1], 100 * r.visible, "visible %");
            ExpectShown(b[2], 100 * r.range, "range %");
            ASSERT_EQ(p.size(), 2u) << lines[4 + 3 * i];
            ExpectShown(p[0], r.peak, "peak");
            ExpectShown(p[1], r.peakExitance, "exitance at the peak");
            if (r.coloured) {
                const std::regex xy("x ([0-9.]+), y ([0-9.]+)");
                std::smatch m;
                ASSERT_TRUE(std::regex_search(head, m, xy)) << head;
                ExpectShown(std::stold(m[1]), r.x, "x");
                ExpectShown(std::stold(m[2]), r.y, "y");
            }
        }
    }
}

}  // namespace
