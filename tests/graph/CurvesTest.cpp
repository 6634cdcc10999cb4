// The curves and legend read back from the recording.

#include <gtest/gtest.h>

#include <string>

#include "PlotPass.h"
#include "graph/Curves.h"
#include "graph/PlotFrame.h"

namespace graphtest {
namespace {

TEST(Legend, HeadingSingularAndPlural) {
    {
        PlotPass p(Plot{{5800}});
        EXPECT_EQ(p.TextAt(6000, 6000), "Temperature \xF8K:");
        EXPECT_EQ(p.TextsAtY(5720).size(), 1u);
        EXPECT_TRUE(p.TextsAtY(5540).empty());
    }
    {
        PlotPass p(Plot{{5800, 300}});
        EXPECT_EQ(p.TextAt(6000, 6000), "Temperatures \xF8K:");
    }
}

TEST(Legend, ValueFormatsAtTheThresholds) {
    // Hottest first, as the dialogue sorts them.
    const std::vector<float> temps = {1.5e7f, 1000001, 1000000, 5800, 10, 9.99f, 1.5f, 0.01f, 0.001f, 1e-6f};
    const std::vector<std::string> texts = {
        "    1.5E+7", "    1.0E+6", "   1000000", "      5800", "        10",
        "      9.99", "      1.50", "    1.0E-2", "    1.0E-3", "    1.0E-6",
    };
    PlotPass p(Plot{temps});
    for (std::size_t i = 0; i < temps.size(); ++i) {
        SCOPED_TRACE(i);
        auto line = p.TextsAtY(5900 - 180 * static_cast<LONG>(i + 1));
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].text, texts[i]);
    }
}

TEST(Legend, TenLinesRightAlignedUnderTheHeading) {
    const std::vector<float> temps = {50000, 20000, 10000, 8000, 7000, 6000, 5800, 5500, 5200, 5000};
    PlotPass p(Plot{temps});
    LONG W = p.AdvanceWidth("Temperatures \xF8K:");
    EXPECT_GT(W, 1000);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        LONG y = 5900 - 180 * (i + 1);
        auto line = p.TextsAtY(y);
        ASSERT_EQ(line.size(), 1u);
        LONG w = p.AdvanceWidth(line[0].text);
        EXPECT_EQ(line[0].points[0].x, 6000 + W - w);
        EXPECT_EQ(line[0].color, CLR_BLACK);
    }
    EXPECT_EQ(p.TextsAtY(4100).size(), 1u);
    EXPECT_EQ(p.Of(Kind::Path).size(), 11u);  // the axes and ten curves
}

TEST(Curve, TwoHundredAndOnePointsFromTheOrigin) {
    PlotPass p(Plot{{5000}, 0, 3.9905});
    auto paths = p.Of(Kind::Path);
    ASSERT_EQ(paths.size(), 2u);
    const Record& curve = paths[1];
    ASSERT_EQ(curve.points.size(), 201u);
    EXPECT_EQ(curve.width, 20);
    EXPECT_EQ(curve.color, CLR_BLACK);
    EXPECT_EQ(curve.points[0].x, 1500);
    EXPECT_EQ(curve.points[0].y, 1500);
    LONG highest = 0;
    for (int j = 0; j < 201; ++j) {
        EXPECT_EQ(curve.points[j].x, 1500 + 40 * j);
        EXPECT_GE(curve.points[j].y, 1500);
        highest = std::max(highest, curve.points[j].y);
    }
    // 1.25 times the peak's radiance is the top: the highest sample lies at or just under four fifths.
    EXPECT_LE(highest, 5900);
    EXPECT_GT(highest, 5850);
    // The buffer holds the last curve drawn.
    for (int j = 0; j < 201; ++j) EXPECT_EQ(CurvePoints[j].y, curve.points[j].y);
}

TEST(Curve, EveryTenthPointOfTheSampling) {
    // 5000 K from 0.5 to 2.5 microns: point j at x = 1500 + 40 j and the wavelength 0.5 + j / 100, y = 1500 +
    // ⌊q × 5500⌋ with q the radiance over RadianceTop (50262962077696) in single precision. Worked out once
    // with python3's fractions and decimal (60 digits) from the constants' decimal texts, rounding where
    // the radiance is rounded (λ⁵ and the result to double); every q lies at least a hundredth of a
    // single-precision step from a rounding midpoint and every q × 5500 at least 0.019 from an integer,
    // so the last bits of the arithmetic cannot move them.
    const struct {
        int j;
        LONG y;
    } points[] = {
        {0, 5662},   {10, 5887},  {20, 5560},  {30, 5021},  {40, 4454},  {50, 3941},  {60, 3504},
        {70, 3145},  {80, 2853},  {90, 2617},  {100, 2428}, {110, 2274}, {120, 2150}, {130, 2049},
        {140, 1966}, {150, 1897}, {160, 1841}, {170, 1794}, {180, 1755}, {190, 1721}, {200, 1693},
    };
    PlotPass p(Plot{{5000}, 0.5, 2.5});
    const Record curve = p.Of(Kind::Path).back();
    ASSERT_EQ(curve.points.size(), 201u);
    for (const auto& point : points) {
        SCOPED_TRACE(point.j);
        EXPECT_EQ(curve.points[point.j].x, 1500 + 40 * point.j);
        EXPECT_EQ(curve.points[point.j].y, point.y);
    }
}

TEST(Curve, DrawnHottestFirstAfterFrameAndLegend) {
    PlotPass p(Plot{{5000, 300}, 0, 66.508743832295991});
    std::vector<Kind> kinds;
    for (const auto& r : p.Records()) kinds.push_back(r.kind);
    // Axes, title, 5 radiance ticks with digits, 7 wavelength ticks with labels, title, heading, 2 values,
    // 2 curves.
    std::vector<Kind> expected = {Kind::Path, Kind::Text};
    for (int i = 0; i < 12; ++i) {
        expected.push_back(Kind::Line);
        expected.push_back(Kind::Text);
    }
    for (Kind k : {Kind::Text, Kind::Text, Kind::Text, Kind::Text, Kind::Path, Kind::Path})
        expected.push_back(k);
    EXPECT_EQ(kinds, expected);
    auto paths = p.Of(Kind::Path);
    // The 5000 K curve peaks higher than the 300 K one.
    auto top = [](const Record& r) {
        LONG m = 0;
        for (auto pt : r.points) m = std::max(m, pt.y);
        return m;
    };
    EXPECT_GT(top(paths[1]), top(paths[2]));
}

TEST(Curve, NoLegendWithoutText) {
    PlotPass p(Plot{{5000, 300}, 0, 20, 300, 300});
    EXPECT_TRUE(p.Of(Kind::Text).empty());
    EXPECT_EQ(p.Of(Kind::Path).size(), 3u);
}

// Curves kept from an earlier pass are reused only where nothing they depend on has changed: each pass of the
// sequence, drawn after the ones before it, gives the points a pass with nothing kept gives.
TEST(Curve, KeptPointsFollowEveryChangeOfTheirInputs) {
    const struct {
        const char* change;
        Plot plot;
        float top;  // 0: the top the range dialogue sets
    } passes[] = {
        {"first", Plot{{5000, 300}, 0, 3.9905}, 0},
        {"the same again", Plot{{5000, 300}, 0, 3.9905}, 0},
        {"the range's end", Plot{{5000, 300}, 0, 2.5}, 0},
        {"the start, the span kept", Plot{{5000, 300}, 0.5, 3.0}, 0},
        {"the radiance top", Plot{{5000, 300}, 0.5, 3.0}, 1e13f},
        {"a temperature by one kelvin", Plot{{5001, 300}, 0.5, 3.0}, 1e13f},
        {"a larger window", Plot{{5001, 300}, 0.5, 3.0, 1920, 1080}, 1e13f},
        {"more curves than are kept",
         Plot{{9000, 8000, 7000, 6000, 5500, 5400, 5300, 5200, 5100, 5050}, 0.5, 3.0}, 0},
        {"the first plot once more", Plot{{5000, 300}, 0, 3.9905}, 0},
        {"Smooth Curves",
         Plot{{5000, 300}, 0, 3.9905, 800, 600, false, false, Views{false, false, false, true}}, 0},
        {"Smooth Curves at a finer pel",
         Plot{{5000, 300}, 0, 3.9905, 1920, 1080, false, false, Views{false, false, false, true}}, 0},
        {"Logarithmic Wavelength",
         Plot{{5000, 300}, 0, 3.9905, 800, 600, false, false, Views{false, false, true}}, 0},
        {"Fit Radiance to Range",
         Plot{{5000, 300}, 0, 3.9905, 800, 600, false, false, Views{false, false, false, false, true}}, 0},
        {"every view",
         Plot{{5000, 300}, 0, 3.9905, 800, 600, false, false, Views{true, true, true, true, true}}, 0},
        {"the first plot again", Plot{{5000, 300}, 0, 3.9905}, 0},
    };
    auto curves = [](const Plot& plot, float top, bool fresh) {
        if (fresh) ForgetCurves();
        if (top != 0) RadianceTop = top;
        PlotPass p(plot, top != 0);
        std::vector<std::vector<POINTL>> v;
        for (const Record& r : p.Of(Kind::Path)) v.push_back(r.points);
        return v;
    };
    auto same = [](const std::vector<std::vector<POINTL>>& a, const std::vector<std::vector<POINTL>>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].size() != b[i].size()) return false;
            for (std::size_t j = 0; j < a[i].size(); ++j)
                if (a[i][j].x != b[i][j].x || a[i][j].y != b[i][j].y) return false;
        }
        return true;
    };
    ForgetCurves();
    std::vector<std::vector<POINTL>> previous;
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.change);
        auto kept = curves(pass.plot, pass.top, false);
        auto fresh = curves(pass.plot, pass.top, true);
        EXPECT_TRUE(same(kept, fresh));
        // Each change moves the curves, so a stale curve could not pass for a fresh one.
        if (!previous.empty() && std::string(pass.change) != "the same again" &&
            std::string(pass.change) != "a larger window") {
            EXPECT_FALSE(same(kept, previous));
        }
        previous = kept;
    }
}

}  // namespace
}  // namespace graphtest
