// The surface set-up: erase, page and viewport, the large-print transform.

#include <gtest/gtest.h>

#include <cmath>

#include "PlotPass.h"
#include "graph/Curves.h"

namespace graphtest {
namespace {

// A world point through the transform record, as the transform record states the mapping, rounded to page
// units.
POINTL Through(const MATRIXLF& m, LONG x, LONG y) {
    // The four fxM fields are 16.16 fixed point, so 65536 stands for 1.0 and 90000 for about
    // 1.3733. The shifts lM31 and lM32 are whole page units and are added undivided.
    double m11 = m.fxM11 / 65536.0, m12 = m.fxM12 / 65536.0, m21 = m.fxM21 / 65536.0, m22 = m.fxM22 / 65536.0;
    return POINTL{static_cast<LONG>(std::lround(x * m11 + y * m21 + m.lM31)),
                  static_cast<LONG>(std::lround(x * m12 + y * m22 + m.lM32))};
}

TEST(DrawPlot, ScreenPassErasesAndSetsThePage) {
    PlotPass p(Plot{{5000}, 0, 3.9905, 800, 600});
    EXPECT_EQ(p.Recording().Erases(), 1);
    const auto& s = p.State();
    EXPECT_EQ(s.page.cx, 11000);
    EXPECT_EQ(s.page.cy, 8500);
    EXPECT_EQ(s.units, PU_ARBITRARY);
    EXPECT_TRUE(s.viewportSet);
    EXPECT_EQ(s.viewport.xLeft, 0);
    EXPECT_EQ(s.viewport.yBottom, 0);
    EXPECT_EQ(s.viewport.xRight, 800);
    EXPECT_EQ(s.viewport.yTop, 600);
    for (const auto& r : p.Records()) EXPECT_NE(r.kind, Kind::Transform);
    EXPECT_TRUE(FrameDrawn);
}

TEST(DrawPlot, LargePrintTransformMapsTheAxes) {
    PlotPass p(Plot{{5000}, 0, 3.9905, 800, 600, true, true});
    ASSERT_FALSE(p.Records().empty());
    const Record& t = p.Records().front();
    ASSERT_EQ(t.kind, Kind::Transform);
    const MATRIXLF& m = t.matrix;
    EXPECT_EQ(m.fxM11, 0);
    // With both diagonal terms 0 and these two of opposite sign, the matrix is a quarter turn
    // enlarged about 1.3733 times: world x runs up the page and world y runs to the left.
    EXPECT_EQ(m.fxM12, 90000);
    EXPECT_EQ(m.lM13, 0);
    EXPECT_EQ(m.fxM21, -90000);
    EXPECT_EQ(m.fxM22, 0);
    EXPECT_EQ(m.lM23, 0);
    // The turn makes page x negative, and this shift brings it back: for the axis origin, 11500 -
    // 1500 × 1.3733 = 9440.
    EXPECT_EQ(m.lM31, 11500);
    EXPECT_EQ(m.lM32, 0);
    EXPECT_EQ(m.lM33, 1);
    const struct {
        POINTL world, page;
    } cases[] = {
        {{1500, 1500}, {9440, 2060}},   // the axis origin
        {{9500, 1500}, {9440, 13046}},  // the end of the wavelength axis
        {{1500, 7000}, {1887, 2060}},   // the top of the radiance axis
    };
    for (const auto& c : cases) {
        POINTL got = Through(m, c.world.x, c.world.y);
        EXPECT_EQ(got.x, c.page.x);
        EXPECT_EQ(got.y, c.page.y);
    }
    // The records that follow keep world coordinates.
    const Record& axes = p.Records()[1];
    // Record 0 is the transform, so the axes come second. Their corner is still 1500, 1500 and not
    // the turned 9440, 2060.
    EXPECT_EQ(axes.kind, Kind::Path);
    EXPECT_EQ(axes.points[1].x, 1500);
    EXPECT_EQ(axes.points[1].y, 1500);
    EXPECT_EQ(p.Of(Kind::Transform).size(), 1u);
}

TEST(DrawPlot, OnlyPrintingAndLargePrintTogetherTurnThePage) {
    // The three pairs other than both true, which the test above covers.
    for (auto [printing, large] : {std::pair{true, false}, std::pair{false, true}, std::pair{false, false}}) {
        PlotPass p(Plot{{5000}, 0, 3.9905, 800, 600, printing, large});
        EXPECT_TRUE(p.Of(Kind::Transform).empty());
    }
}

TEST(DrawPlot, EmptyListOnlyErases) {
    PlotPass p(Plot{{}});
    EXPECT_EQ(p.Recording().Erases(), 1);
    EXPECT_TRUE(p.Records().empty());
    EXPECT_FALSE(FrameDrawn);
}

TEST(DrawPlot, StopsAtTheFirstEmptySlot) {
    Plot s{{5000, 300}};
    PlotPass p(s);
    // The axes and one curve for each of the two temperatures.
    EXPECT_EQ(p.Of(Kind::Path).size(), 3u);
    KelvinTemps[2] = 0;
    KelvinTemps[3] = 100;  // behind an empty slot: never drawn
    // The pass above was recorded before the slots were changed, so the plot is drawn again into a
    // recording of its own.
    platform::Recording r(800, 600);
    HPS hps = platform::CreateRecordingPS(r);
    DrawPlot(hps);
    platform::DestroyRecordingPS(hps);
    std::size_t paths = 0;
    for (const auto& rec : r.Records()) paths += rec.kind == Kind::Path;
    // A fourth path would be the 100 K curve.
    EXPECT_EQ(paths, 3u);
}

TEST(DrawPlot, ZeroClientNeverHangs) {
    PlotPass p(Plot{{50000, 20000, 10000, 8000, 7000, 6000, 5800, 5500, 5200, 5000}, 0, 3.9905, 0, 0});
    // The axes and ten curves are still recorded, while an area of 0 pels is too small for text.
    EXPECT_EQ(p.Of(Kind::Path).size(), 11u);
    EXPECT_TRUE(p.Of(Kind::Text).empty());
}

}  // namespace
}  // namespace graphtest
