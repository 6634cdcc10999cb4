// The plot on the real window image: a few sampled pixels at the device points the page mapping gives
// (page 11000 × 8500 onto the client area, y up), and the driver's plot commands.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tests/support/Scenario.h"

namespace {

// The surface pixel of a page point: x scaled by W / 11000, y by H / 8500 and flipped (rows run down).
struct Pel {
    double x, y;
};
Pel DevicePel(double px, double py, int w, int h) { return {px * w / 11000.0, h - py * h / 8500.0}; }

bool DarkNear(const scenario::Image& img, Pel p) {
    int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (img.Dark(x + dx, y + dy)) return true;
    return false;
}

bool WhiteAround(const scenario::Image& img, Pel p, int r) {
    int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const unsigned char* q = img.At(x + dx, y + dy);
            if (q[0] != 255 || q[1] != 255 || q[2] != 255) return false;
        }
    return true;
}

void CheckAxes(const std::string& png, int w, int h) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    scenario::Image img = scenario::ReadPng(png);
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);
    // The axis origin, the end of the wavelength axis and the top of the radiance axis.
    EXPECT_TRUE(DarkNear(img, DevicePel(1500, 1500, w, h)));
    EXPECT_TRUE(DarkNear(img, DevicePel(9500, 1500, w, h)));
    EXPECT_TRUE(DarkNear(img, DevicePel(1500, 7000, w, h)));
    // y runs up: the wavelength axis lies near the bottom, and where it would lie unflipped is blank.
    EXPECT_TRUE(DarkNear(img, DevicePel(5500, 1500, w, h)));
    EXPECT_TRUE(WhiteAround(img, Pel{5500.0 * w / 11000, 1500.0 * h / 8500}, 2));
    // Beyond the axes' ends there is nothing.
    EXPECT_TRUE(WhiteAround(img, DevicePel(9800, 1500, w, h), 2));
    EXPECT_TRUE(WhiteAround(img, DevicePel(1500, 7400, w, h), 2));
    // The visible-band markers of 0 to 3.9905 microns: blue at 0.38, red at 0.7.
    auto colour = [&](Pel p) {
        const unsigned char* q = img.At(static_cast<int>(p.x), static_cast<int>(p.y));
        return std::array<int, 3>{q[0], q[1], q[2]};
    };
    Pel blue = DevicePel(1500 + 761.8, 5000, w, h), red = DevicePel(1500 + 1403.3, 5000, w, h);
    EXPECT_GT(colour(blue)[2], 200);
    EXPECT_LT(colour(blue)[0], 100);
    EXPECT_GT(colour(red)[0], 200);
    EXPECT_LT(colour(red)[2], 100);
}

TEST(PlotPixels, AxesWhereThePageMappingPutsThem) {
    std::string small = scenario::TempPath("p800.png"), large = scenario::TempPath("p1920.png");
    std::string plot = scenario::TempPath("plot.json"), plotLarge = scenario::TempPath("large.json");
    auto r = scenario::Run("plot " + plot +
                           "\n"
                           "type 5000\nkey Enter\nkey Enter\nkey Enter\n"
                           "resize 800 600\ngrab " +
                           small + "\nresize 1920 1080\ngrab " + large + "\nplot " + plot + "\nplot-large " +
                           plotLarge +
                           "\nstate\n"
                           "key Space\nplot " +
                           plot + "\n");
    EXPECT_EQ(r.exitCode, 0);
    auto errors = r.Starting("error: no plot");
    EXPECT_EQ(errors.size(), 2u);  // before the plot is shown, and after the key press
    auto plotted = r.Starting("plotted ");
    ASSERT_EQ(plotted.size(), 2u);
    CheckAxes(small, 800, 600);
    CheckAxes(large, 1920, 1080);
    // The pass after the key was refused, so the file holds the screen pass at 1920 × 1080.
    std::string json = support::Slurp(plot);
    EXPECT_EQ(json.rfind("[\n{\"op\":\"path\",\"points\":[[1500,7000],[1500,1500],[9500,1500]]", 0), 0u);
    std::string big = support::Slurp(plotLarge);
    EXPECT_EQ(
        big.rfind(
            "[\n{\"op\":\"transform\",\"matrix\":[0,1.373291015625,0,-1.373291015625,0,0,11500,0,1]},\n", 0),
        0u);
    // The pass of plot-large leaves the flags as they were.
    EXPECT_EQ(r.Value("Printing"), "false");
    EXPECT_EQ(r.Value("LargePrint"), "false");
    std::size_t records = 0;
    for (char c : json) records += c == '\n';
    EXPECT_EQ(plotted[0], "plotted " + std::to_string(records - 2));
    EXPECT_EQ(plotted[1], "plotted " + std::to_string(records - 1));
    std::remove(small.c_str());
    std::remove(large.c_str());
    std::remove(plot.c_str());
    std::remove(plotLarge.c_str());
}

TEST(PlotPixels, TinyAndEmptyClientsDrawWithoutText) {
    std::string png = scenario::TempPath("p300.png");
    auto r = scenario::Run("type 5000\nkey Enter\nkey Enter\nkey Enter\nresize 0 0\nresize 300 300\ngrab " +
                           png + "\nresize 0 0\ngrab " + png + "-0\nkey Space\n");
    EXPECT_EQ(r.exitCode, 0);
    scenario::Image img = scenario::ReadPng(png);
    ASSERT_EQ(img.width, 300);
    EXPECT_TRUE(DarkNear(img, DevicePel(1500, 1500, 300, 300)));
    // No legend heading at (6000, 6000): the area right of it stays blank.
    EXPECT_TRUE(WhiteAround(img, DevicePel(6400, 6050, 300, 300), 3));
    scenario::Image none = scenario::ReadPng(png + "-0");
    EXPECT_EQ(none.width, 1);
    std::remove(png.c_str());
    std::remove((png + "-0").c_str());
}

// A span beyond single precision puts the curve's later points some 2^31 plot units below the axis; the
// stroke runs down out of the window, never (through cairo's fixed-point range) back up across the plot.
TEST(PlotPixels, FarPointsDoNotWrapAround) {
    std::string png = scenario::TempPath("far.png");
    auto r = scenario::Run("type 5000\nkey Enter\ntype 0 1e39\nkey Enter\nkey Enter\nresize 800 650\ngrab " +
                           png + "\nkey Space\n");
    EXPECT_EQ(r.exitCode, 0);
    scenario::Image img = scenario::ReadPng(png);
    ASSERT_EQ(img.height, 650);
    Pel top = DevicePel(1500, 7000, 800, 650);
    for (int y = 0; y < static_cast<int>(top.y) - 3; ++y)
        for (int x = static_cast<int>(top.x) - 3; x <= static_cast<int>(top.x) + 6; ++x)
            ASSERT_FALSE(img.Dark(x, y)) << x << "," << y;
    std::remove(png.c_str());
}

}  // namespace
