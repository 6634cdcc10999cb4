// The plot frame read back from the recording: axes, radiance ticks and exponent, the span and
// step, wavelength ticks and labels, titles, markers and the text test.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PlotPass.h"
#include "graph/PlotFrame.h"
#include "tests/support/Random.h"

namespace graphtest {
namespace {

const std::string RadianceTitle = "Radiance W/m\xFD/\xE6 *10^";

std::vector<int> Labels(const PlotPass& p) {
    std::vector<int> v;
    for (const auto& r : p.TextsAtY(1212)) v.push_back(std::stoi(r.text));
    return v;
}

std::vector<LONG> TickXs(const PlotPass& p) {
    std::vector<LONG> v;
    for (const auto& r : p.WavelengthTicks()) v.push_back(r.points[0].x);
    return v;
}

std::vector<LONG> Every(LONG from, LONG stride, int count) {
    std::vector<LONG> v;
    for (int i = 0; i < count; ++i) v.push_back(from + stride * i);
    return v;
}

std::vector<int> Count(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// The multiplier the wavelength title states: 1 without one, " *N", or " *1.E k".
double TitleMultiplier(const PlotPass& p) {
    const std::string title = p.TextAt(4000, 800), head = "Wavelength Microns";
    EXPECT_EQ(title.rfind(head, 0), 0u) << title;
    if (title.size() == head.size()) return 1;
    const std::string rest = title.substr(head.size());
    if (rest.rfind(" *1.E", 0) == 0) return std::pow(10.0, std::stoi(rest.substr(5)));
    EXPECT_EQ(rest.rfind(" *", 0), 0u) << title;
    return std::stod(rest.substr(2));
}

// Each label starts 48 units left of its tick (centred on it with decimals) and, read back with the title's
// multiplier, lies within one plot unit of the tick's wavelength, or within half its last digit where five
// characters could not hold more.
void ExpectLabelsTrue(const PlotPass& p, double start, double end) {
    const double multiplier = TitleMultiplier(p);
    auto labels = p.TextsAtY(1212);
    auto ticks = p.WavelengthTicks();
    // A start that single precision rounds above the end has no tick at all, as the frame's rule gives it.
    ASSERT_EQ(labels.size(), ticks.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        LONG x = ticks[i].points[0].x;
        const std::string& text = labels[i].text;
        bool whole = text.find('.') == std::string::npos;
        EXPECT_LE(text.size(), 5u);
        EXPECT_EQ(labels[i].points[0].x, whole ? x - 48 : x - 48 * static_cast<LONG>(text.size())) << text;
        double span = end - start;
        double atTick = start + (x - 1500) / 8000.0 * span;
        // One plot unit, and the rounding of the tick's value and of the span in single precision.
        double allowed = span / 8000 * 1.001 + (std::fabs(atTick) + start) * 2.4e-7;
        if (text.size() == 5 || whole) {
            std::size_t point = text.find('.');
            int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
            allowed += 0.5 * std::pow(10.0, -decimals) * multiplier;
        }
        EXPECT_NEAR(std::stod(text) * multiplier, atTick, allowed) << text;
    }
}

TEST(PlotFrame, AxesAreOnePathStrokedForty) {
    PlotPass p(Plot{});
    ASSERT_FALSE(p.Records().empty());
    const Record& axes = p.Records().front();
    EXPECT_EQ(axes.kind, Kind::Path);
    ASSERT_EQ(axes.points.size(), 3u);
    EXPECT_EQ(axes.points[0].x, 1500);
    EXPECT_EQ(axes.points[0].y, 7000);
    EXPECT_EQ(axes.points[1].x, 1500);
    EXPECT_EQ(axes.points[1].y, 1500);
    EXPECT_EQ(axes.points[2].x, 9500);
    EXPECT_EQ(axes.points[2].y, 1500);
    EXPECT_EQ(axes.width, 40);
    EXPECT_EQ(axes.color, CLR_BLACK);
}

TEST(PlotFrame, RadianceTicksAndExponentOfTheWorkedExamples) {
    const struct {
        float hottest;
        std::vector<LONG> ys;
        std::vector<std::string> digits;
        std::string exponent;
    } cases[] = {
        {300, {5721, 4314, 2907}, {"3", "2", "1"}, "1"},
        {5800, {6709}, {"1"}, "8"},
        {5000, {6971, 5876, 4782, 3688, 2594}, {"5", "4", "3", "2", "1"}, "7"},
        // The smallest temperature: RadianceTop = 1.6084148e-35, worked out once with python3's fractions
        // and decimal modules from the constants' decimal texts (and 1.25 × 1.2867318e-5 × 1e-30 by hand);
        // 1e-35 / 1.6084148e-35 × 5500 = 3419.516.
        {1e-6f, {4919}, {"1"}, "-41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hottest);
        PlotPass p(Plot{{c.hottest}, 0, 20});
        std::vector<LONG> ys;
        for (const auto& r : p.RadianceTicks()) {
            ys.push_back(r.points[0].y);
            EXPECT_EQ(r.points[1].y, r.points[0].y);
            EXPECT_EQ(p.TextAt(1192, r.points[0].y - 80).size(), 1u);
        }
        EXPECT_EQ(ys, c.ys);
        std::vector<std::string> digits;
        for (LONG y : c.ys) digits.push_back(p.TextAt(1192, y - 80));
        EXPECT_EQ(digits, c.digits);
        const Record& title = p.Records()[1];
        EXPECT_EQ(title.kind, Kind::Text);
        EXPECT_EQ(title.text, RadianceTitle + c.exponent);
        EXPECT_EQ(title.points[0].x, 700);
        EXPECT_EQ(title.points[0].y, 3400);
        EXPECT_EQ(title.angle.x, 0);
        EXPECT_EQ(title.angle.y, 10);
        EXPECT_EQ(title.box.cx, MAKEFIXED(194, 0));
        EXPECT_EQ(title.box.cy, MAKEFIXED(194, 0));
    }
}

// The worked examples of wavelength ranges, every row: labels in drawing order, their x, the title's
// multiplier.
TEST(PlotFrame, WavelengthRangeTable) {
    const struct {
        double start, end;
        std::string title;
        std::vector<int> labels;
        std::vector<LONG> xs;
    } rows[] = {
        {0, 20, "Wavelength Microns", Count(0, 20), Every(1500, 400, 21)},
        {0, 100, "Wavelength Microns *10", Count(0, 10), Every(1500, 800, 11)},
        {1, 5, "Wavelength Microns", Count(1, 5), {1500, 3500, 5500, 7500, 9500}},
        {0, 1000, "Wavelength Microns *100", Count(0, 10), Every(1500, 800, 11)},
        {0, 50000, "Wavelength Microns *1.E4", Count(0, 5), Every(1500, 1600, 6)},
        // 9499, not 9500: the span is held in single precision, 0.19999999.
        {0.3, 0.5, "Wavelength Microns *1.E-1", {3, 4, 5}, {1500, 5500, 9499}},
        {0, 0.2, "Wavelength Microns *1.E-1", {0, 1}, {1500, 5500}},
        // The default scale of 1e-6 K: the step 1E9. The running value is single precision, so from 9E9 on
        // it lags (8999999488 …); x = 1500 + ⌊v / span × 8000⌋, worked out once with python3's fractions.
        {0, 1.9952623149688828e10, "Wavelength Microns *1.E9", Count(0, 19), {1500, 1900, 2301, 2702, 3103,
                                                                              3504, 3905, 4306, 4707, 5108,
                                                                              5509, 5910, 6311, 6712, 7113,
                                                                              7514, 7915, 8316, 8717, 9118}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.start) + " to " + std::to_string(row.end));
        PlotPass p(Plot{{5000}, row.start, row.end});
        EXPECT_EQ(Labels(p), row.labels);
        EXPECT_EQ(TickXs(p), row.xs);
        EXPECT_EQ(p.TextAt(4000, 800), row.title);
        // Each label starts 48 units left of its tick.
        auto labels = p.TextsAtY(1212);
        auto ticks = p.WavelengthTicks();
        ASSERT_EQ(labels.size(), ticks.size());
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_EQ(labels[i].points[0].x, ticks[i].points[0].x - 48);
    }
}

// A range that starts off the step: the ticks stay where they are, each label states the tick's own
// wavelength in the title's multiplier, with the decimals that takes (up to five characters), centred on
// its tick. Ranges that start on the step keep their whole-number labels 48 units left of the tick.
TEST(PlotFrame, LabelsStateTheTicksWavelength) {
    const struct {
        double start, end;
        double multiplier;
        std::string title;
        std::vector<std::string> labels;
        std::vector<LONG> xs;
    } rows[] = {
        {0.1, 3, 1, "Wavelength Microns", {"0.1", "1.1", "2.1"}, {1500, 4258, 7017}},
        {0.5,
         10,
         1,
         "Wavelength Microns",
         {"0.5", "1.5", "2.5", "3.5", "4.5", "5.5", "6.5", "7.5", "8.5", "9.5"},
         {1500, 2342, 3184, 4026, 4868, 5710, 6552, 7394, 8236, 9078}},
        {0.3, 2.5, 1, "Wavelength Microns", {"0.3", "1.3", "2.3"}, {1500, 5136, 8772}},
        {2.25, 5, 1, "Wavelength Microns", {"2.25", "3.25", "4.25"}, {1500, 4409, 7318}},
        {0.4, 0.8, 1, "Wavelength Microns", {"0.4"}, {1500}},
        // Five characters cannot hold 0.12345 or 1000.5: rounded to the last digit that fits.
        {1234.5,
         50000,
         1E4,
         "Wavelength Microns *1.E4",
         {"0.123", "1.123", "2.123", "3.123", "4.123"},
         {1500, 3140, 4781, 6421, 8062}},
        {1000.5, 1003, 1, "Wavelength Microns", {"1001", "1002", "1003"}, {1500, 4700, 7900}},
        // Tiny and large scales with multipliers.
        {0.00015, 0.0025, 1E-3, "Wavelength Microns *1.E-3", {"0.15", "1.15", "2.15"}, {1500, 4904, 8308}},
        {25000,
         95000,
         1E4,
         "Wavelength Microns *1.E4",
         {"2.5", "3.5", "4.5", "5.5", "6.5", "7.5", "8.5", "9.5"},
         Every(1500, 1142, 8)},
        {15, 50, 10, "Wavelength Microns *10", {"1.5", "2.5", "3.5", "4.5"}, {1500, 3785, 6071, 8357}},
        // On the step: today's labels.
        {20, 80, 10, "Wavelength Microns *10", {"2", "3", "4", "5", "6", "7", "8"}, Every(1500, 1333, 7)},
        {0.3, 0.5, 0.1, "Wavelength Microns *1.E-1", {"3", "4", "5"}, {1500, 5500, 9499}},
        {0, 3, 1, "Wavelength Microns", {"0", "1", "2", "3"}, Every(1500, 2666, 4)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.start) + " to " + std::to_string(row.end));
        PlotPass p(Plot{{5000}, row.start, row.end});
        EXPECT_EQ(p.TextAt(4000, 800), row.title);
        auto labels = p.TextsAtY(1212);
        std::vector<std::string> texts;
        for (const auto& r : labels) texts.push_back(r.text);
        EXPECT_EQ(texts, row.labels);
        EXPECT_EQ(TitleMultiplier(p), row.multiplier);
        ExpectLabelsTrue(p, row.start, row.end);
    }
}

// Every range the prompt takes, the wide and the far ones included: each label, read with the title's
// multiplier, states its tick's wavelength.
TEST(PlotFrame, EveryLabelTrueForAnyRange) {
    const std::pair<double, double> ranges[] = {
        {40000, 40010},       {100000, 100004}, {32766, 32769},  {1000, 1000.00001}, {65535.5, 65540},
        {12345678, 12345699}, {1e9, 1e9 + 100}, {99999, 100001}, {0, 5e5},           {3e37, 3.1e37},
    };
    for (auto [start, end] : ranges) {
        SCOPED_TRACE(std::to_string(start) + " to " + std::to_string(end));
        ExpectLabelsTrue(PlotPass(Plot{{5000}, start, end}), start, end);
    }
    scenario::Random random;
    SCOPED_TRACE(random.Note());
    for (int n = 0; n < 300; ++n) {
        const double start = random.Pick(4) == 0 ? 0 : std::pow(10.0, random.Pick(1300) / 100.0 - 4);
        const double end = start + std::pow(10.0, random.Pick(1300) / 100.0 - 4);
        SCOPED_TRACE(std::to_string(start) + " to " + std::to_string(end));
        ExpectLabelsTrue(PlotPass(Plot{{5000}, start, end}), start, end);
    }
}

TEST(PlotFrame, VisibleBandMarkers) {
    const struct {
        double start, end;
        std::vector<LONG> colors;
        std::vector<LONG> xs;
    } cases[] = {
        {0.3, 0.8, {CLR_BLUE, CLR_RED, CLR_GREEN}, {2780, 7900, 5660}},
        {0.3, 6, {CLR_BLUE, CLR_RED}, {1612, 2061}},
        {0, 100, {}, {}},
        {0.4, 0.8, {}, {}},
        {0, 3.9905, {CLR_BLUE, CLR_RED, CLR_GREEN}, {2262, 2903, 2623}},
        // x = 1500 + (λ − start) / span × 8000 rounded, the span in single precision (4.5999999, 0.34000000),
        // worked out once with python3's fractions: 486.957, 1043.478, 800.000; 235.294, 7764.706, 4470.588.
        {0.1, 4.7, {CLR_BLUE, CLR_RED, CLR_GREEN}, {1987, 2543, 2300}},
        {0.37, 0.71, {CLR_BLUE, CLR_RED, CLR_GREEN}, {1735, 9265, 5971}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        PlotPass p(Plot{{5000}, c.start, c.end});
        std::vector<LONG> colors, xs;
        for (const auto& m : p.Markers()) {
            colors.push_back(m.color);
            xs.push_back(m.points[0].x);
            EXPECT_EQ(m.points[1].x, m.points[0].x);
        }
        EXPECT_EQ(colors, c.colors);
        EXPECT_EQ(xs, c.xs);
    }
}

TEST(PlotFrame, NoTextAtOrBelowNinetyThousandPels) {
    for (auto [w, h] : {std::pair{300, 300}, std::pair{900, 100}, std::pair{0, 0}, std::pair{1, 32767}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        PlotPass p(Plot{{5000, 300}, 0.3, 0.8, w, h});
        EXPECT_FALSE(TextFits);
        EXPECT_TRUE(p.Of(Kind::Text).empty());
        EXPECT_EQ(p.Of(Kind::Path).size(), 3u);  // the axes and two curves
        EXPECT_EQ(p.RadianceTicks().size(), 5u);
        EXPECT_EQ(p.WavelengthTicks().size(), 1u);
        EXPECT_EQ(p.Markers().size(), 3u);
    }
    PlotPass p(Plot{{5000}, 0, 20, 301, 300});
    EXPECT_TRUE(TextFits);
    EXPECT_FALSE(p.Of(Kind::Text).empty());
}

TEST(PlotFrame, StateLeftForTheLegendAndCurves) {
    PlotPass p(Plot{{5000}, 0.3, 0.8});
    const auto& s = p.State();
    EXPECT_EQ(s.charSet, 1);
    const FATTRS& f = s.fonts.at(1);
    EXPECT_EQ(f.usRecordLength, 56);
    EXPECT_STREQ(f.szFacename, "Helvetica Bold");
    EXPECT_EQ(f.fsFontUse, FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE);
    EXPECT_EQ(f.fsSelection, 0);
    EXPECT_EQ(f.lMaxBaselineExt, 0);
    EXPECT_EQ(s.charBox.cx, MAKEFIXED(194, 0));
    EXPECT_EQ(s.charMode, CM_MODE3);
    EXPECT_EQ(s.charAngle.x, 10);
    EXPECT_EQ(s.charAngle.y, 0);
    EXPECT_EQ(s.cosmeticWidth, LINEWIDTH_NORMAL);
    EXPECT_EQ(s.geometricWidth, 20);  // the curve's, after the frame's 40
    EXPECT_EQ(s.color, CLR_BLACK);
}

// Implementer's choice: the tick loop ends where the single-precision running value stops moving, after the
// first tick where the span overflows single precision, and at MaxWavelengthTicks in any case.
TEST(PlotFrame, TickLoopAlwaysEnds) {
    {
        SCOPED_TRACE("span 0 in single precision");
        PlotPass p(Plot{{5000}, 0, 5e-46});
        EXPECT_EQ(Span, 0.0f);
        EXPECT_EQ(Labels(p), std::vector<int>{0});
        EXPECT_EQ(TickXs(p), std::vector<LONG>{1500});
        EXPECT_EQ(p.TextAt(4000, 800), "Wavelength Microns");
    }
    {
        SCOPED_TRACE("1000 to 1000.00001: adding the step 1E-5 leaves 1000 unchanged");
        PlotPass p(Plot{{5000}, 1000, 1000.00001});
        EXPECT_EQ(TickXs(p), std::vector<LONG>{1500});
        // 1000 / 1E-5 = 10^8 has more than five digits: the title's multiplier grows to 1E-1.
        EXPECT_EQ(p.TextsAtY(1212).at(0).text, "10000");
        EXPECT_EQ(p.TextAt(4000, 800), "Wavelength Microns *1.E-1");
    }
    {
        SCOPED_TRACE("a start beyond 2^24 with the step 1");
        PlotPass p(Plot{{5000}, 16777216, 16777230});
        EXPECT_EQ(TickXs(p), std::vector<LONG>{1500});
    }
    {
        SCOPED_TRACE("a span beyond single precision: every tick would lie on the origin");
        PlotPass p(Plot{{5000}, 0, 1e39});
        EXPECT_TRUE(std::isinf(Span));
        EXPECT_EQ(Labels(p), std::vector<int>{0});
        EXPECT_EQ(TickXs(p), std::vector<LONG>{1500});
        EXPECT_EQ(p.TextAt(4000, 800), "Wavelength Microns");
    }
    {
        SCOPED_TRACE("an infinite end");
        PlotPass p(Plot{{5000}, 2, std::numeric_limits<double>::infinity()});
        EXPECT_EQ(Labels(p), std::vector<int>{2});
    }
    {
        SCOPED_TRACE("a span near the largest single-precision value");
        PlotPass p(Plot{{5000}, 0, 3e38});
        // 2E38 + 1E38 rounds to a single-precision value just above the double 3E38.
        EXPECT_EQ(Labels(p), Count(0, 2));
        EXPECT_EQ(p.TextAt(4000, 800), "Wavelength Microns *1.E38");
    }
}

// A label beyond 16 bits states its wavelength in full where five characters hold it; beyond, the title's
// multiplier takes as many more powers of ten as the largest label needs.
TEST(PlotFrame, LabelsBeyondSixteenBits) {
    const struct {
        double start, end;
        std::vector<std::string> labels;
        std::string title;
    } rows[] = {
        {32766, 32769, {"32766", "32767", "32768", "32769"}, "Wavelength Microns"},
        {40000,
         40010,
         {"40000", "40001", "40002", "40003", "40004", "40005", "40006", "40007", "40008", "40009", "40010"},
         "Wavelength Microns"},
        {100000, 100004, {"10000", "10000", "10000", "10000", "10000"}, "Wavelength Microns *10"},
        {1000000, 1000400, {"10000", "10001", "10002", "10003", "10004"}, "Wavelength Microns *100"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.start);
        PlotPass p(Plot{{5000}, row.start, row.end});
        std::vector<std::string> texts;
        for (const auto& r : p.TextsAtY(1212)) texts.push_back(r.text);
        EXPECT_EQ(texts, row.labels);
        EXPECT_EQ(p.TextAt(4000, 800), row.title);
    }
}

// Implementer's choice: a top that is not finite has no leading digit, so no radiance tick; the exponent text
// is the program's word for the value.
TEST(PlotFrame, RadianceTopNotFinite) {
    {
        PlotPass p(Plot{{5e8f}, 0, 0.0001});
        ASSERT_TRUE(std::isinf(RadianceTop));
        EXPECT_TRUE(p.RadianceTicks().empty());
        EXPECT_EQ(p.TextAt(700, 3400), RadianceTitle + "INF");
        // Every curve point lies on the wavelength axis: r / infinity is 0.
        auto paths = p.Of(Kind::Path);
        for (const auto& pt : paths.back().points) EXPECT_EQ(pt.y, 1500);
    }
    {
        Plot s{{5000}, 0, 5};
        RadianceTop = std::numeric_limits<float>::quiet_NaN();
        PlotPass p(s, true);
        EXPECT_TRUE(p.RadianceTicks().empty());
        EXPECT_EQ(p.TextAt(700, 3400), RadianceTitle + "NAN");
    }
}

}  // namespace
}  // namespace graphtest
