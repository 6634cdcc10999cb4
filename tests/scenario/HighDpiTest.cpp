// The window image at the device's resolution: at a device pixel ratio of 2 the console's glyph stems
// and the plot's lines are twice as many device pixels wide as at 1, whether the window opened at
// that ratio or came to it while open (moved to a screen of another scale).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/Scenario.h"

namespace {

using scenario::Image;

// A stroke's width in device pixels: the darkness summed across it, so antialiased edges count
// for what they cover.
using Darkness = std::function<double(const unsigned char* rgb)>;

double Grey(const unsigned char* p) { return 1.0 - (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100.0 / 255.0; }
double Blue(const unsigned char* p) { return std::max(0, p[2] - std::max(p[0], p[1])) / 255.0; }

// Where in the client area a feature is measured, as fractions of its size, and across which way.
struct Probe {
    const char* what;
    bool plot;  // in the plot, else in the console
    double x0, x1, y0, y1;
    bool acrossRows;  // scanning along rows (vertical strokes), else along columns
    Darkness darkness;
};

// The console's text fills the top half; in the plot of 5000 K over 0.1 … 3 microns the falling
// curve is alone right of the peak below the legend, and the wavelength marks (blue among them)
// rise left of it.
const Probe Probes[] = {
    {"glyph stems", false, 0.0, 1.0, 0.0, 0.5, true, Grey},
    {"the curve", true, 0.40, 0.80, 0.36, 0.78, false, Grey},
    {"a cosmetic line", true, 0.15, 0.35, 0.25, 0.75, true, Blue},
};

// The median width of the strokes crossed.
double StrokeWidth(const Image& img, const Probe& p) {
    const int x0 = static_cast<int>(p.x0 * img.width), x1 = static_cast<int>(p.x1 * img.width);
    const int y0 = static_cast<int>(p.y0 * img.height), y1 = static_cast<int>(p.y1 * img.height);
    std::vector<double> widths;
    const int lines = p.acrossRows ? y1 - y0 : x1 - x0, length = p.acrossRows ? x1 - x0 : y1 - y0;
    for (int l = 0; l < lines; ++l) {
        double sum = 0;
        for (int i = 0; i <= length; ++i) {
            double d = 0;
            if (i < length)
                d = p.acrossRows ? p.darkness(img.At(x0 + i, y0 + l)) : p.darkness(img.At(x0 + l, y0 + i));
            if (d > 0.02) {
                sum += d;
            } else if (sum > 0) {
                widths.push_back(sum);
                sum = 0;
            }
        }
    }
    if (widths.empty()) return 0;
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2),
                     widths.end());
    return widths[widths.size() / 2];
}

std::string ScreenFile(const std::string& name, const std::string& screens) {
    const std::string path = scenario::TempPath(name);
    std::ofstream(path) << "{\"screens\":[" << screens << "]}\n";
    return path;
}

const std::string PlotKeys = "type 5000\nkey Enter\ntype 0.1 3\nkey Enter\nkey Enter\n";

struct Grabs {
    Image console, plot;
};

Grabs Play(const std::string& script, const std::vector<std::string>& files, const support::Env& env) {
    const auto r = scenario::Run(script, env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Starting("grabbed ").size(), files.size()) << r.err;
    Grabs g;
    g.console = scenario::ReadPng(files[0]);
    g.plot = scenario::ReadPng(files[1]);
    for (const auto& f : files) std::remove(f.c_str());
    return g;
}

void ExpectTwiceAsWide(const Grabs& one, const Grabs& two, const char* how) {
    SCOPED_TRACE(how);
    ASSERT_EQ(two.console.width, 2 * one.console.width);
    ASSERT_EQ(two.plot.height, 2 * one.plot.height);
    for (const Probe& p : Probes) {
        SCOPED_TRACE(p.what);
        const double thin = StrokeWidth(p.plot ? one.plot : one.console, p);
        const double wide = StrokeWidth(p.plot ? two.plot : two.console, p);
        // About one device pixel at 1 (a cosmetic line exactly one), twice that at 2.
        EXPECT_GT(thin, 0.8);
        EXPECT_LT(thin, 1.6);
        EXPECT_NEAR(wide / thin, 2.0, 0.2) << thin << " then " << wide;
    }
}

TEST(HighDpi, StrokesAreTwiceAsWideAtRatioTwo) {
    const std::string c1 = scenario::TempPath("dpi-console-1.png"), p1 = scenario::TempPath("dpi-plot-1.png");
    const std::string c2 = scenario::TempPath("dpi-console-2.png"), p2 = scenario::TempPath("dpi-plot-2.png");
    // The same logical screen, 1024 × 768, at scale 1 and at scale 2.
    const std::string small =
        ScreenFile("dpi-small.json", R"({"name":"S","x":0,"y":0,"width":1024,"height":768})");
    const std::string large =
        ScreenFile("dpi-large.json", R"({"name":"L","x":0,"y":0,"width":2048,"height":1536})");
    const Grabs one = Play("grab " + c1 + "\n" + PlotKeys + "grab " + p1 + "\n", {c1, p1},
                           {{"QT_QPA_PLATFORM", "offscreen:configfile=" + small}});
    const Grabs two = Play("grab " + c2 + "\n" + PlotKeys + "grab " + p2 + "\n", {c2, p2},
                           {{"QT_QPA_PLATFORM", "offscreen:configfile=" + large}, {"QT_SCALE_FACTOR", "2"}});
    ExpectTwiceAsWide(one, two, "opened at each scale");
    std::remove(small.c_str());
    std::remove(large.c_str());
}

TEST(HighDpi, ImageIsRemadeWhenTheWindowMovesToAScreenOfAnotherRatio) {
    // Screen A at ratio 1 and, right of it, screen B at ratio 2; both 1024 × 768 logical pixels.
    const std::string screens =
        ScreenFile("dpi-two.json", R"({"name":"A","x":0,"y":0,"width":1024,"height":768,"dpr":1},)"
                                   R"({"name":"B","x":1024,"y":0,"width":2048,"height":1536,"dpr":2})");
    const std::string cA = scenario::TempPath("dpi-console-a.png"),
                      cB = scenario::TempPath("dpi-console-b.png");
    const std::string pA = scenario::TempPath("dpi-plot-a.png"), pB = scenario::TempPath("dpi-plot-b.png");
    const std::string script = "grab " + cA + "\nmove 1100 40\ngrab " + cB + "\nmove 40 40\n" + PlotKeys +
                               "grab " + pA + "\nmove 1100 40\ngrab " + pB + "\nstate\n";
    const support::Env env = {{"QT_QPA_PLATFORM", "offscreen:configfile=" + screens}};
    const auto r = scenario::Run(script, env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.Starting("grabbed ").size(), 4u) << r.err;
    // The program still has its 80 × 25 cells: only the device pixels changed.
    EXPECT_EQ(r.Value("ClientWidth"), std::to_string(80 * std::stoi(r.Value("CellWidth"))));
    const Grabs a{scenario::ReadPng(cA), scenario::ReadPng(pA)},
        b{scenario::ReadPng(cB), scenario::ReadPng(pB)};
    ExpectTwiceAsWide(a, b, "moved from ratio 1 to ratio 2");
    for (const auto& f : {cA, cB, pA, pB, screens}) std::remove(f.c_str());
}

}  // namespace
