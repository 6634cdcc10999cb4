// Colour Curves and Logarithmic Radiance: checked items of the system menu that change the plot at once,
// kept in the user's profile between runs; unchecked, the plot is the one the program always drew.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Scenario.h"
#include "tests/support/Session.h"

namespace {

using support::ScratchDir;

const std::string TenTemps =
    "type 6000 5500 5000 4500 4000 3500 3000 2500 2000 1500\nkey Enter\nkey Enter\nkey Enter\n";
const std::string HotAndCool = "type 5000 300\nkey Enter\nkey Enter\nkey Enter\n";

// A run whose profile is the scratch folder's own.
scenario::Result Drive(const ScratchDir& dir, const std::string& script) {
    return scenario::Run(script, {{"HOME", dir.Path("home")}, {"XDG_CONFIG_HOME", dir.Path("config")}});
}

struct Point {
    long x, y;
};

// One record of the driver's recording, as far as these tests read it.
struct Record {
    std::string op, text, color, line;
    std::vector<Point> points;  // a path's points, a line's ends, a text's start
};

std::vector<Record> ReadRecords(const std::string& file) {
    static const std::regex op("\"op\":\"(\\w+)\""), color("\"color\":\"(\\w+)\""),
        text("\"text\":\"([^\"]*)\""), pair("\\[(-?\\d+),(-?\\d+)\\]");
    std::vector<Record> records;
    std::istringstream in(support::Slurp(file));
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, op)) continue;
        Record r;
        r.line = line;
        r.op = m[1];
        if (std::regex_search(line, m, color)) r.color = m[1];
        if (std::regex_search(line, m, text)) r.text = m[1];
        // A text's angle is a pair too: only its start is a point.
        const std::string where = r.op == "text" ? line.substr(0, line.find("\"angle\"")) : line;
        for (auto it = std::sregex_iterator(where.begin(), where.end(), pair); it != std::sregex_iterator();
             ++it)
            r.points.push_back({std::stol((*it)[1]), std::stol((*it)[2])});
        records.push_back(r);
    }
    return records;
}

std::vector<Record> Curves(const std::vector<Record>& records) {
    std::vector<Record> curves;
    for (const Record& r : records)
        if (r.op == "path" && r.points.size() == 201) curves.push_back(r);
    return curves;
}

// The short legend strokes: two-point paths.
std::vector<Record> LegendLines(const std::vector<Record>& records) {
    std::vector<Record> lines;
    for (const Record& r : records)
        if (r.op == "path" && r.points.size() == 2) lines.push_back(r);
    return lines;
}

std::string Item(const scenario::Result& r, int id, std::size_t listing) {
    const auto items = r.Starting("item " + std::to_string(id) + " ");
    return listing < items.size() ? items[listing] : std::string();
}

// Pels of a clear colour in the upper right quarter, where the legend is (antialiased black on white stays
// grey, and the visible band's markers stand further left).
int ColouredPels(const support::Image& image) {
    int n = 0;
    for (int y = 0; y < image.height / 2; ++y)
        for (int x = image.width / 2; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            n += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60;
        }
    return n;
}

TEST(PlotChoices, TheItemsFollowAboutAreCheckedWhenChosenAndKeptInTheProfile) {
    ScratchDir dir("choices");
    auto r = Drive(
        dir, "sysmenu\n" + HotAndCool + "sysmenu\nmenu 15\nsysmenu\nmenu 16\nsysmenu\nmenu 15\nsysmenu\n");
    const auto items = r.Starting("item ");
    ASSERT_EQ(items.size(), 5u * 16u) << r.err;
    EXPECT_EQ(items[8], "item 12 text enabled ~About");
    EXPECT_EQ(items[10], "item 15 text disabled C~olour Curves");
    EXPECT_EQ(items[11], "item 16 text disabled Lo~garithmic Radiance");
    const char* colours[] = {"disabled", "enabled", "checked", "checked", "enabled"};
    const char* logs[] = {"disabled", "enabled", "enabled", "checked", "checked"};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Item(r, 15, i), std::string("item 15 text ") + colours[i] + " C~olour Curves");
        EXPECT_EQ(Item(r, 16, i), std::string("item 16 text ") + logs[i] + " Lo~garithmic Radiance");
    }
    EXPECT_EQ(support::Slurp(dir.Path("config/veltra/veltra.ini")),
              "[Veltra]\nColourCurves=0\nLogRadiance=1\n");
    // The next run starts with the kept choices: checked, though disabled while the console is shown.
    auto next = Drive(dir, "sysmenu\n" + HotAndCool + "sysmenu\n");
    EXPECT_EQ(Item(next, 15, 0), "item 15 text disabled C~olour Curves");
    EXPECT_EQ(Item(next, 16, 0), "item 16 text disabled Lo~garithmic Radiance");
    EXPECT_EQ(Item(next, 15, 1), "item 15 text enabled C~olour Curves");
    EXPECT_EQ(Item(next, 16, 1), "item 16 text checked Lo~garithmic Radiance");
}

TEST(PlotChoices, ColourCurvesDrawsEachCurveAndItsLegendLineInItsOwnColour) {
    ScratchDir dir("choices");
    const std::string plain = dir.Path("plain.json"), coloured = dir.Path("coloured.json"),
                      again = dir.Path("again.json");
    auto r =
        Drive(dir, TenTemps + "grab " + dir.Path("plain.png") + "\nplot " + plain + "\nmenu 15\ngrab " +
                       dir.Path("coloured.png") + "\nplot " + coloured + "\nmenu 15\nplot " + again + "\n");
    ASSERT_EQ(r.Starting("plotted ").size(), 3u) << r.err;
    const auto before = ReadRecords(plain), after = ReadRecords(coloured);

    // Ten curves, ten colours, none that vanishes on white.
    const auto curves = Curves(after);
    ASSERT_EQ(curves.size(), 10u);
    std::set<std::string> colours;
    for (const Record& c : curves) {
        colours.insert(c.color);
        for (const char* pale : {"CLR_WHITE", "CLR_BACKGROUND", "CLR_YELLOW", "CLR_DEFAULT"})
            EXPECT_NE(c.color, pale);
    }
    EXPECT_EQ(colours.size(), 10u);

    // A short line of the curve's colour after each legend entry, on its text line.
    std::vector<Record> values;
    for (const Record& t : after)
        if (t.op == "text" && t.points[0].y < 5900 && t.points[0].y > 3000 && t.points[0].x >= 6000)
            values.push_back(t);
    const auto lines = LegendLines(after);
    ASSERT_EQ(values.size(), 10u);
    ASSERT_EQ(lines.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(values[i].text);
        EXPECT_EQ(values[i].color, "CLR_BLACK");
        EXPECT_EQ(lines[i].color, curves[i].color);
        EXPECT_EQ(lines[i].points[0].y, lines[i].points[1].y);
        EXPECT_GT(lines[i].points[0].y, values[i].points[0].y);
        EXPECT_LT(lines[i].points[0].y, values[i].points[0].y + 180);
        EXPECT_GT(lines[i].points[0].x, values[i].points[0].x);
        EXPECT_GT(lines[i].points[1].x - lines[i].points[0].x, 200);
    }

    // The visible band's lines keep their places in a colour of their own, which no curve has.
    auto bandLines = [](const std::vector<Record>& records) {
        std::vector<Record> band;
        for (const Record& rec : records)
            if (rec.op == "line" && rec.points.size() == 2 && rec.points[0].y == 1501 &&
                rec.points[1].y == 6760)
                band.push_back(rec);
        return band;
    };
    const auto band = bandLines(after), plainBand = bandLines(before);
    ASSERT_EQ(band.size(), 2u);  // the band's edges: the default range is too wide for its middle
    ASSERT_EQ(plainBand.size(), 2u);
    for (std::size_t i = 0; i < band.size(); ++i) {
        EXPECT_EQ(band[i].points[0].x, plainBand[i].points[0].x);
        EXPECT_EQ(band[i].color, band[0].color);
        EXPECT_EQ(colours.count(band[i].color), 0u) << band[i].color;
    }

    // Otherwise the plot is the plain one: the same records, curves in black, no legend lines.
    auto neutral = [](const Record& rec) {
        std::string line = rec.line;
        if (rec.points.size() == 201 || (rec.op == "line" && rec.points[0].y == 1501))
            line = std::regex_replace(line, std::regex("CLR_\\w+"), "CLR_BLACK");
        return line;
    };
    std::vector<std::string> blackened;
    for (const Record& rec : after) {
        if (rec.op == "path" && rec.points.size() == 2) continue;
        blackened.push_back(neutral(rec));
    }
    std::vector<std::string> plainLines;
    for (const Record& rec : before) plainLines.push_back(neutral(rec));
    EXPECT_EQ(blackened, plainLines);
    for (const Record& c : Curves(before)) EXPECT_EQ(c.color, "CLR_BLACK");

    // Unchecked again, the records are those of a run that never chose it; the window showed the colours
    // as soon as the item was chosen.
    EXPECT_EQ(support::Slurp(again), support::Slurp(plain));
    EXPECT_EQ(ColouredPels(scenario::ReadPng(dir.Path("plain.png"))), 0);
    EXPECT_GT(ColouredPels(scenario::ReadPng(dir.Path("coloured.png"))), 100);
}

TEST(PlotChoices, TheChoicesSurviveARestartAndANewProfileDrawsTheOldPlot) {
    ScratchDir dir("choices");
    const std::string fresh = dir.Path("fresh.json"), kept = dir.Path("kept.json"),
                      off = dir.Path("off.json");
    auto first = Drive(dir, TenTemps + "plot " + fresh + "\nmenu 15\nmenu 16\n");
    auto second = Drive(dir, TenTemps + "plot " + kept + "\nmenu 15\nmenu 16\n");
    auto third = Drive(dir, TenTemps + "plot " + off + "\n");
    const auto records = ReadRecords(kept);
    std::set<std::string> colours;
    for (const Record& c : Curves(records)) colours.insert(c.color);
    EXPECT_EQ(colours.size(), 10u);
    EXPECT_EQ(LegendLines(records).size(), 10u);
    EXPECT_NE(support::Slurp(kept).find("\"text\":\"1E"), std::string::npos);
    // Both turned off again in the second run: the third draws what the first did.
    EXPECT_EQ(support::Slurp(off), support::Slurp(fresh));
    // And a run without any profile at all draws the same.
    const std::string none = dir.Path("none.json");
    scenario::Run(TenTemps + "plot " + none + "\n", {{"HOME", dir.Path("nohome")}, {"XDG_CONFIG_HOME", ""}});
    EXPECT_EQ(support::Slurp(none), support::Slurp(fresh));
}

// Model radiance in W/m² per micron (the exitance the program calls radiance), from CODATA's constants.
double Model(double microns, double T) {
    const double c1 = 3.741771852e-16, c2 = 1.438776877e-2, lambda = microns * 1e-6;
    return c1 / std::pow(lambda, 5) / std::expm1(c2 / (lambda * T)) * 1e-6;
}

struct LogAxis {
    double bottom = 0;  // plot y of the axis' bottom
    double perDecade = 0;
    double y0 = 0;  // plot y of 10^k0 W/m²/µm
    int k0 = 0;
    std::vector<int> labels;
};

// The decade ticks and labels of a recording; each label read as the number it shows.
LogAxis ReadLogAxis(const std::vector<Record>& records) {
    LogAxis axis;
    axis.bottom = 1500;
    std::vector<std::pair<int, long>> decades;  // exponent, tick y
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (r.op != "text" || r.text.rfind("1E", 0) != 0) continue;
        const int k = std::stoi(r.text.substr(2));
        EXPECT_EQ(std::pow(10.0, k), std::stod(r.text));
        // The tick comes just before its label, 80 units above the label's baseline.
        EXPECT_EQ(records[i - 1].op, "line");
        EXPECT_EQ(records[i - 1].points[0].y, r.points[0].y + 80);
        decades.push_back({k, records[i - 1].points[0].y});
        axis.labels.push_back(k);
    }
    if (decades.size() < 2) return axis;
    axis.k0 = decades.front().first;
    axis.y0 = decades.front().second;
    axis.perDecade = static_cast<double>(decades.front().second - decades.back().second) /
                     (decades.front().first - decades.back().first);
    for (std::size_t i = 1; i < decades.size(); ++i) {
        EXPECT_EQ(decades[i].first, decades[i - 1].first - 1);  // every decade, top down
        EXPECT_NEAR(decades[i - 1].second - decades[i].second, axis.perDecade, 1.0);
    }
    return axis;
}

TEST(PlotChoices, LogarithmicRadianceShowsAHotAndACoolPeakOnTrueDecades) {
    const struct {
        std::string temps;
        std::vector<double> kelvin;
    } cases[] = {
        {"5000 300", {5000, 300}},
        {"5000", {5000}},
        {"6000 5500 5000 4500 4000 3500 3000 2500 2000 1500",
         {6000, 5500, 5000, 4500, 4000, 3500, 3000, 2500, 2000, 1500}},
        {"1E6 1", {1e6, 1}},
        {"300 1E-6", {300, 1e-6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.temps);
        ScratchDir dir("choices");
        const std::string json = dir.Path("log.json");
        auto r = Drive(dir, "type " + c.temps + "\nkey Enter\nkey Enter\nkey Enter\nmenu 16\nplot " + json +
                                "\nstate\n");
        ASSERT_EQ(r.Starting("plotted ").size(), 1u) << r.err;
        const std::string text = support::Slurp(json);
        for (const char* word : {"NAN", "INF", "nan", "inf"})
            EXPECT_EQ(text.find(word), std::string::npos) << word;
        const auto records = ReadRecords(json);
        const LogAxis axis = ReadLogAxis(records);
        ASSERT_GE(axis.labels.size(), 2u);
        // A whole number of decades from the bottom to the top of the axis, within the stated limits.
        const double decades = 5500 / axis.perDecade;
        EXPECT_NEAR(decades, std::round(decades), 0.01);
        EXPECT_GE(std::round(decades), 3);
        EXPECT_LE(std::round(decades), 20);
        const double start = std::stod(r.Value("RangeStart")), end = std::stod(r.Value("RangeEnd"));
        const auto curves = Curves(records);
        ASSERT_EQ(curves.size(), c.kelvin.size());
        for (std::size_t i = 0; i < curves.size(); ++i) {
            SCOPED_TRACE(c.kelvin[i]);
            long top = 0;
            std::size_t peak = 0;
            for (std::size_t j = 0; j < 201; ++j) {
                const Point p = curves[i].points[j];
                EXPECT_GE(p.y, 1500);
                EXPECT_LE(p.y, 7000);
                if (p.y > top) top = p.y, peak = j;
                // Each point where the model's axis says, or on the bottom where it lies below.
                const double lambda = start + (end - start) * static_cast<double>(j) / 200;
                const double model = lambda > 0 ? Model(lambda, c.kelvin[i]) : 0;
                double y = model > 0 ? axis.y0 + (std::log10(model) - axis.k0) * axis.perDecade : 1500;
                y = std::clamp(y, 1500.0, 7000.0);
                EXPECT_NEAR(p.y, y, 3.0) << "point " << j << " at " << lambda << " microns";
            }
            // The peak inside the plot area, at least a decade above the bottom unless the list spans more
            // decades than the axis holds.
            const double spread = 5 * std::log10(c.kelvin.front() / c.kelvin.back());
            if (spread < 18) {
                EXPECT_GT(top, 1500 + axis.perDecade - 3);
                EXPECT_GT(peak, 0u);
                EXPECT_LT(peak, 200u);
            }
        }
    }
}

// Two copies side by side on one profile, each turning its own choice over 41 times: each ends chosen, and
// neither write loses the other's.
TEST(PlotChoices, TwoCopiesSideBySideKeepEachOthersChoices) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScratchDir dir("choices");
        const std::map<std::string, std::string> env = {{"HOME", dir.Path("home")},
                                                        {"XDG_CONFIG_HOME", dir.Path("config")}};
        scenario::Session colours(env), logarithmic(env);
        for (scenario::Session* s : {&colours, &logarithmic}) {
            s->Send(HotAndCool);
            ASSERT_EQ(scenario::ValueOf(s->Ask("state"), "TextMode"), "false");
        }
        std::string fifteen, sixteen;
        for (int i = 0; i < 41; ++i) fifteen += "menu 15\n", sixteen += "menu 16\n";
        // Both scripts given before either is waited for: the copies write at the same time.
        colours.Send(fifteen);
        logarithmic.Send(sixteen);
        EXPECT_EQ(colours.Finish(), 0);
        EXPECT_EQ(logarithmic.Finish(), 0);
        const std::string profile = support::Slurp(dir.Path("config/veltra/veltra.ini"));
        EXPECT_NE(profile.find("ColourCurves=1\n"), std::string::npos) << profile;
        EXPECT_NE(profile.find("LogRadiance=1\n"), std::string::npos) << profile;
        // Nothing is left beside the profile: no lock, no new contents' file.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path("config/veltra")))
            names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"veltra.ini"});
    }
}

}  // namespace
