// The views of the system menu read back from the recording: what each shows against Planck's law worked out
// here, and that they leave the frame's own conventions (ticks, one text a label, one path a curve) intact.

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "PlotPass.h"
#include "graph/PlotFrame.h"
#include "numerics/Radiation.h"
#include "platform/cairo/CairoDevice.h"
#include "platform/core/gpi/DeviceContext.h"
#include "tests/support/Planck.h"
#include "tests/support/Random.h"

namespace graphtest {
namespace {

using support::ReferenceRadiance;

std::vector<Record> Curves(const PlotPass& p) {
    auto paths = p.Of(Kind::Path);
    // The axes come first; a legend's colour strokes have two points.
    std::vector<Record> curves;
    for (std::size_t i = 1; i < paths.size(); ++i)
        if (paths[i].points.size() > 3) curves.push_back(paths[i]);
    return curves;
}

// Hot curves at long wavelengths, where the plot's own arithmetic gives infinity: with the logarithmic
// radiance axis they lie along its bottom, as their radiance (about 1e-48 W/m²/µm) is far below it.
TEST(LogRadianceAxis, ARadianceBelowTheBottomLiesOnIt) {
    for (auto [start, end] : {std::pair{1e15, 2e15}, std::pair{1e11, 2e11}}) {
        SCOPED_TRACE(start);
        Views log;
        log.logRadiance = true;
        PlotPass p(Plot{{4e8f, 5000}, start, end, 800, 600, false, false, log});
        auto curves = Curves(p);
        ASSERT_EQ(curves.size(), 2u);
        for (const auto& curve : curves)
            for (const auto& pt : curve.points) EXPECT_EQ(pt.y, plot::AxisBottom) << pt.x;
    }
}

// The blank range the dialogue takes for a list whose coolest temperature is coolest.
double BlankEnd(float coolest) { return std::pow(10.0, 4.3 - std::log10(static_cast<double>(coolest))); }

// A decade axis as its own ticks and labels state it: log10 of the value at a coordinate, a line through the
// first and the last labelled decade.
struct DecadeAxis {
    double at0 = 0, log0 = 0, at1 = 1, log1 = 1;
    double LogAt(double at) const { return log0 + (at - at0) / (at1 - at0) * (log1 - log0); }
    double At(double log) const { return at0 + (log - log0) / (log1 - log0) * (at1 - at0); }
};

// The exponent of a decade label "1E-2", or false.
bool DecadeLabel(const std::string& text, int& k) {
    if (text.rfind("1E", 0) != 0) return false;
    k = std::stoi(text.substr(2));
    return true;
}

// The wavelength axis' decades: each label centred under its tick, at y 1212.
DecadeAxis WavelengthDecades(const PlotPass& p) {
    std::vector<std::pair<double, int>> decades;
    for (const auto& tick : p.WavelengthTicks())
        for (const auto& label : p.TextsAtY(1212)) {
            int k = 0;
            const LONG centre = label.points[0].x + p.AdvanceWidth(label.text) / 2;
            if (DecadeLabel(label.text, k) && std::abs(centre - tick.points[0].x) <= 2)
                decades.push_back({static_cast<double>(tick.points[0].x), k});
        }
    EXPECT_GE(decades.size(), 2u);
    if (decades.size() < 2) return {};
    return DecadeAxis{decades.front().first, static_cast<double>(decades.front().second),
                      decades.back().first, static_cast<double>(decades.back().second)};
}

// The radiance axis' decades (per micron): each label's baseline 80 below its tick.
DecadeAxis RadianceDecadeAxis(const PlotPass& p) {
    std::vector<std::pair<double, int>> decades;
    for (const auto& tick : p.RadianceTicks())
        for (const auto& label : p.TextsAtY(tick.points[0].y - 80)) {
            int k = 0;
            if (label.points[0].x < 1380 && DecadeLabel(label.text, k))
                decades.push_back({static_cast<double>(tick.points[0].y), k});
        }
    EXPECT_GE(decades.size(), 2u);
    if (decades.size() < 2) return {};
    return DecadeAxis{decades.front().first, static_cast<double>(decades.front().second),
                      decades.back().first, static_cast<double>(decades.back().second)};
}

// Planck's peak: where x = c2 / (λT) solves x = 5 (1 − e^−x), microns.
long double PeakMicrons(long double T) {
    long double x = 5;
    for (int i = 0; i < 60; ++i) x = 5 * (1 - std::exp(-x));
    return static_cast<long double>(SecondRadiationConstant) / (x * T) * 1e6L;
}

POINTL Highest(const Record& curve) {
    POINTL top = curve.points.front();
    for (const auto& pt : curve.points)
        if (pt.y > top.y) top = pt;
    return top;
}

// Both logarithmic axes: the Sun against the cosmic background, and lists of other sizes, each curve's
// highest point at its peak's wavelength and radiance as the axes' own decade labels read them, within a pel.
TEST(LogLogView, EachPeakWhereTheDecadesSayItIs) {
    const std::vector<std::vector<float>> lists = {
        {5800, 2.7f}, {1e5f, 300, 30}, {6000, 5000, 4000}, {1e6f, 1e4f, 1000}};
    for (bool smooth : {false, true})
        for (const auto& temps : lists) {
            SCOPED_TRACE(std::to_string(temps.front()) + (smooth ? " smooth" : ""));
            Views views;
            views.logRadiance = views.logWavelength = true;
            views.smooth = smooth;
            const Plot plot{temps, 0, BlankEnd(temps.back()), 800, 600, false, false, views};
            PlotPass p(plot);
            const DecadeAxis across = WavelengthDecades(p), up = RadianceDecadeAxis(p);
            const auto curves = Curves(p);
            ASSERT_EQ(curves.size(), temps.size());
            const double pelX = 11000.0 / plot.width, pelY = 8500.0 / plot.height;
            for (std::size_t i = 0; i < temps.size(); ++i) {
                SCOPED_TRACE(temps[i]);
                const POINTL top = Highest(curves[i]);
                const long double peak = PeakMicrons(temps[i]);
                EXPECT_NEAR(top.x, across.At(std::log10(static_cast<double>(peak))), pelX);
                EXPECT_NEAR(top.y, up.At(std::log10(static_cast<double>(ReferenceRadiance(peak, temps[i])))),
                            pelY);
                EXPECT_GT(top.y, plot::AxisBottom);
                EXPECT_LT(top.y, plot::AxisTop);
            }
        }
}

// The line between two points of a smooth curve and the curve itself, worked out here from the wavelength
// the axis maps the place to: never further apart than half a pel up the radiance axis.
void ExpectWithinHalfAPel(const PlotPass& p, const Plot& plot, const Record& curve, float T) {
    const double halfPel = 8500.0 / plot.height / 2;
    const double span = static_cast<double>(static_cast<float>(plot.end - plot.start));
    const double top = static_cast<double>(PlotTop);
    ASSERT_LE(curve.points.size(), 4000u);
    std::size_t far = 0;
    for (std::size_t i = 0; i + 1 < curve.points.size(); ++i) {
        const POINTL a = curve.points[i], b = curve.points[i + 1];
        if (b.x - a.x < 2) continue;  // no whole plot unit in between to place a point at
        for (int q = 1; q < 4; ++q) {
            const double x = a.x + (b.x - a.x) * q / 4.0;
            const long double lambda = plot.start + (x - 1500) / 8000 * span;
            const double truth = 1500 + static_cast<double>(ReferenceRadiance(lambda, T) * 1e6L) / top * 5500;
            const double line = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            if (std::fabs(line - truth) > halfPel) {
                ++far;
                ADD_FAILURE() << "at x " << x << " between " << a.x << "," << a.y << " and " << b.x << ","
                              << b.y << ": line " << line << ", curve " << truth << ", half a pel "
                              << halfPel;
            }
        }
    }
    EXPECT_EQ(far, 0u) << "of " << curve.points.size() << " points";
    (void)p;
}

// Smooth Curves: each curve through its peak (the value within two plot units, the wavelength within a pel)
// and within half a pel of Planck's law between its points, where the plain plot's 201 samples cut the hot
// curve's peak 4 % low.
TEST(SmoothView, ThroughThePeakAndWithinHalfAPel) {
    Views smooth;
    smooth.smooth = true;
    const Plot plot{{5000, 300}, 0, BlankEnd(300), 800, 600, false, false, smooth};
    PlotPass p(plot);
    const auto curves = Curves(p);
    ASSERT_EQ(curves.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const float T = plot.temps[i];
        SCOPED_TRACE(T);
        const POINTL top = Highest(curves[i]);
        const long double peak = PeakMicrons(T);
        const double span = static_cast<double>(static_cast<float>(plot.end - plot.start));
        EXPECT_NEAR(top.x, 1500 + static_cast<double>(peak) / span * 8000, 11000.0 / plot.width);
        EXPECT_NEAR(top.y, 1500 + static_cast<double>(ReferenceRadiance(peak, T) * 1e6L) / PlotTop * 5500, 2);
        ExpectWithinHalfAPel(p, plot, curves[i], T);
    }
    scenario::Random random;
    SCOPED_TRACE(random.Note());
    for (int n = 0; n < 40; ++n) {
        Plot r{{}, 0, 0, 200 + random.Pick(3000), 200 + random.Pick(2000), false, false, smooth};
        for (int c = 1 + random.Pick(10); c > 0; --c)
            r.temps.push_back(std::pow(10.0f, random.Pick(500) / 100.0f));
        std::sort(r.temps.begin(), r.temps.end(), std::greater<>());
        r.start = random.Pick(3) == 0 ? 0 : std::pow(10.0, random.Pick(500) / 100.0 - 2);
        r.end = r.start + std::pow(10.0, random.Pick(500) / 100.0 - 1.5);
        SCOPED_TRACE(std::to_string(r.start) + " to " + std::to_string(r.end) + " at " +
                     std::to_string(r.width) + "x" + std::to_string(r.height));
        PlotPass q(r);
        const auto drawn = Curves(q);
        ASSERT_EQ(drawn.size(), r.temps.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) ExpectWithinHalfAPel(q, r, drawn[i], r.temps[i]);
    }
}

// Fit Radiance to Range: the radiance axis' top from the largest value inside the range, so two cool curves
// over a range past their peaks fill the plot (with the hottest peak's top they lie on the axis).
TEST(FitView, TheLargestValueInTheRangeSetsTheTop) {
    Views fit;
    fit.fit = true;
    PlotPass p(Plot{{300, 250}, 1234.5, 50000, 800, 600, false, false, fit});
    const auto curves = Curves(p);
    ASSERT_EQ(curves.size(), 2u);
    for (const auto& curve : curves) EXPECT_GT(Highest(curve).y, 1500 + 5500 / 3);
    // The largest value is the hotter curve's at the range's start: 1.25 times below the top.
    const long double largest = ReferenceRadiance(1234.5L, 300) * 1e6L;
    EXPECT_NEAR(static_cast<double>(PlotTop), static_cast<double>(1.25L * largest), 1e-6 * PlotTop);
    EXPECT_NEAR(Highest(curves[0]).y, 1500 + 5500 / 1.25, 1);
    // The axis states the top it draws: the title's power of ten and the ticks' digits.
    const int e = static_cast<int>(std::floor(std::log10(static_cast<double>(PlotTop))));
    EXPECT_EQ(p.TextAt(700, 3400), "Radiance W/m\xFD/\xE6 *10^" + std::to_string(e - 6));
    for (const auto& tick : p.RadianceTicks()) {
        const int digit = std::stoi(p.TextAt(1192, tick.points[0].y - 80));
        EXPECT_NEAR(tick.points[0].y, 1500 + digit * std::pow(10.0, e) / PlotTop * 5500, 1);
    }
}

// Whether the line from a to b, drawn half as wide as a curve's stroke either side, touches the box.
bool Touches(POINTL a, POINTL b, double x0, double y0, double x1, double y1) {
    const double reach = plot::CurveStroke / 2.0;
    x0 -= reach, y0 -= reach, x1 += reach, y1 += reach;
    // Clip the segment to the box (Liang-Barsky).
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    for (auto [p, q] : {std::pair{-dx, a.x - x0}, std::pair{dx, x1 - a.x}, std::pair{-dy, a.y - y0},
                        std::pair{dy, y1 - a.y}}) {
        if (p == 0) {
            if (q < 0) return false;
            continue;
        }
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Ten curves in every view and in all of them at once: each curve one path of its own, nothing else a path of
// more than three points, and no curve through a text of the legend; with Colour Curves, ten colours and
// band lines in none of them.
TEST(ViewLegend, NoCurvePassesThroughItsTexts) {
    const std::vector<float> ten = {6000, 5500, 5000, 4500, 4000, 3500, 3000, 2500, 2000, 1500};
    Views all;
    all.colour = all.logRadiance = all.logWavelength = all.smooth = all.fit = true;
    std::vector<std::pair<std::string, Views>> views = {{"all", all}};
    for (int v = 0; v < 5; ++v) {
        Views one;
        bool* flags[] = {&one.colour, &one.logRadiance, &one.logWavelength, &one.smooth, &one.fit};
        *flags[v] = true;
        views.push_back({std::to_string(v), one});
    }
    const std::pair<double, double> ranges[] = {{0, BlankEnd(1500)}, {0, 3.9905}, {0.3, 0.8}, {1, 30}};
    for (const auto& [name, view] : views)
        for (auto [start, end] : ranges) {
            SCOPED_TRACE(name + " over " + std::to_string(start) + " to " + std::to_string(end));
            PlotPass p(Plot{ten, start, end, 1000, 700, false, false, view});
            const auto curves = Curves(p);
            ASSERT_EQ(curves.size(), ten.size());
            std::size_t paths = 0;
            for (const auto& r : p.Of(Kind::Path)) paths += r.points.size() > 3;
            EXPECT_EQ(paths, ten.size());
            // The legend's texts: the heading and a value a curve.
            std::vector<Record> legend;
            for (const auto& t : p.Of(Kind::Text))
                if (t.text.find("K:") != std::string::npos || t.text.rfind("      ", 0) == 0)
                    legend.push_back(t);
            ASSERT_EQ(legend.size(), ten.size() + 1);
            for (const auto& t : legend) {
                POINTL box[TXTBOX_COUNT] = {};
                GpiQueryTextBox(p.Hps(), static_cast<LONG>(t.text.size()), t.text.c_str(), TXTBOX_COUNT, box);
                // The ink of the text: from its first character (past leading blanks) to its end.
                const std::size_t lead = t.text.find_first_not_of(' ');
                const double x0 = t.points[0].x + p.AdvanceWidth(t.text.substr(0, lead));
                const double x1 = t.points[0].x + box[TXTBOX_CONCAT].x;
                const double y0 = t.points[0].y + box[TXTBOX_BOTTOMLEFT].y,
                             y1 = t.points[0].y + box[TXTBOX_TOPLEFT].y;
                for (std::size_t c = 0; c < curves.size(); ++c)
                    for (std::size_t i = 0; i + 1 < curves[c].points.size(); ++i)
                        EXPECT_FALSE(Touches(curves[c].points[i], curves[c].points[i + 1], x0, y0, x1, y1))
                            << "curve " << c << " through \"" << t.text << "\"";
            }
            if (view.colour) {
                std::set<LONG> colours;
                for (const auto& c : curves) colours.insert(c.color);
                EXPECT_EQ(colours.size(), ten.size());
                for (const auto& m : p.Markers()) EXPECT_EQ(colours.count(m.color), 0u) << m.color;
            }
        }
}

// Smooth Curves takes its pel from the target: a window's image at a scale of 2 has twice the pels of the
// same client at 1; paper and vector files count their unit (1/96 inch) as one.
// The pels per device unit a presentation space on device reports.
FIXED PelsOn(platform::Device& device) {
    platform::DeviceContext dc;
    dc.type = OD_MEMORY;
    dc.device = &device;
    SIZEL page{11000, 8500};
    HPS hps = GpiCreatePS(NULLHANDLE, platform::NewDc(std::move(dc)), &page,
                          PU_ARBITRARY | GPIT_MICRO | GPIA_ASSOC);
    FIXED pels = 0;
    EXPECT_TRUE(GpiQueryDevicePels(hps, &pels));
    platform::DestroyRecordingPS(hps);  // any space on a device context of its own
    return pels;
}

TEST(SmoothView, ThePelIsTheTargets) {
    platform::qt::InstallBackend();
    for (double scale : {1.0, 2.0, 1.5}) {
        platform::cairo::CairoDevice image(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(800 * scale),
                                       static_cast<int>(600 * scale)),
            800, 600, scale);
        EXPECT_EQ(PelsOn(image), static_cast<FIXED>(scale * 65536));
    }
    platform::cairo::CairoDevice page(cairo_pdf_surface_create(nullptr, 600, 450), 800, 600,
                                      platform::cairo::PointsPerUnit);
    EXPECT_EQ(PelsOn(page), MAKEFIXED(1, 0));
    // The recording counts a pel of the client size, so a larger client gets a finer curve.
    Views smooth;
    smooth.smooth = true;
    PlotPass small(Plot{{5000}, 0, 3.9905, 400, 300, false, false, smooth});
    const std::size_t coarse = Curves(small).front().points.size();
    PlotPass large(Plot{{5000}, 0, 3.9905, 3200, 2400, false, false, smooth});
    EXPECT_GT(Curves(large).front().points.size(), coarse);
}

// Every view at once over the ranges and temperatures at the edges of what the dialogue takes: each pass
// ends, each curve one path of at most 4000 points, no text longer than its kind allows.
TEST(AllViews, EndAtTheEdgesOfTheRanges) {
    const std::pair<double, double> ranges[] = {
        {0, std::numeric_limits<double>::infinity()},
        {1e-300, 1e300},
        {0, 5e-46},
        {0, 1e-40},
        {1000, 1000.00001},
        {0, 3e38},
        {16777216, 16777230},
        {0, 1e39},
    };
    const std::vector<std::vector<float>> lists = {{1e-6f}, {4.6e8f, 1e-6f}, {5000}};
    for (int set = 0; set < 2; ++set)
        for (auto [start, end] : ranges)
            for (const auto& temps : lists) {
                SCOPED_TRACE(std::to_string(start) + " to " + std::to_string(end) + ", " +
                             std::to_string(set));
                Views views{set == 0, set == 0, true, true, true};
                PlotPass p(Plot{temps, start, end, 800, 600, false, false, views});
                std::size_t paths = 0;
                for (const auto& r : p.Of(Kind::Path)) {
                    EXPECT_LE(r.points.size(), 4001u);
                    paths += r.points.size() > 3;
                }
                EXPECT_EQ(paths, temps.size());
                for (const auto& t : p.Of(Kind::Text)) EXPECT_LE(t.text.size(), 40u);
            }
}

}  // namespace
}  // namespace graphtest
