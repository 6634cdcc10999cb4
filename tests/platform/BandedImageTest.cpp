// An image file drawn in bands of rows holds the same pels as the same drawing made on the whole image at
// once, whatever the bands' height: the band lines crossed by strokes, cosmetic lines, console text and
// turned outline text, at a pixel ratio that is not whole.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cairo/BandedImage.h"
#include "cairo/CairoDevice.h"
#include "cairo/PngFile.h"
#include "core/prf/FileReplacement.h"
#include "tests/support/Files.h"
#include "tests/support/Png.h"

namespace {

using platform::Affine;
using platform::Device;
using platform::TextRun;

constexpr double Width = 301, Height = 203, Scale = 1.5;
constexpr int PixelWidth = 452, PixelHeight = 305;  // ceil(301 × 1.5), ceil(203 × 1.5)

FATTRS Font(const char* face, bool outline) {
    FATTRS f{};
    f.usRecordLength = sizeof f;
    std::strcpy(f.szFacename, face);
    if (outline) {
        f.fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
    } else {
        f.lMaxBaselineExt = 20;
        f.lAveCharWidth = 10;
    }
    return f;
}

// A bit of everything a plot or the console draws, much of it across the rows where bands meet.
void Draw(Device& d) {
    Affine page;
    page.xx = 0.02;
    page.yy = 0.0217;
    page.x0 = 3.25;
    page.y0 = -1.5;
    d.Erase(CLR_WHITE);
    for (int i = 0; i <= 10; ++i) {
        d.Line(page, POINTL{1000 * i, 0}, POINTL{1000 * i, 9000}, CLR_BLACK);
        d.Line(page, POINTL{0, 900 * i}, POINTL{10000, 900 * i}, CLR_BLUE);
    }
    d.Line(page, POINTL{0, 0}, POINTL{14000, 9000}, CLR_RED);
    for (int c = 0; c < 4; ++c) {
        std::vector<POINTL> points;
        for (int i = 0; i <= 200; ++i)
            points.push_back({50 * i, static_cast<LONG>(8500 * (i % 37) / 37.0 + 300 * c)});
        d.StrokePath(page, page, points, 20 + 10 * c, CLR_GREEN + c);
    }
    TextRun run;
    run.toDevice = page;
    run.pageToDevice = page;
    run.font = Font("Helvetica Bold", true);
    run.box = {200 << 16, 260 << 16};
    run.color = CLR_BLACK;
    for (int i = 0; i < 8; ++i) {
        run.at = {1200 * i, 1100 * i};
        run.text = "Radiance 1.5E+4";
        run.angle = i % 2 ? GRADIENTL{0, 1} : GRADIENTL{1, 0};
        run.opaque = i % 3 == 0;
        run.backColor = CLR_YELLOW;
        d.Text(run);
    }
    Affine pels;
    run.toDevice = run.pageToDevice = pels;
    run.font = Font("System Monospaced", false);
    run.angle = {1, 0};
    for (int row = 0; row < 10; ++row) {
        run.at = {3, 21 * row + 5};
        run.text = "T= 5.0E+4\xF8 wavelength at peak \xE6";
        run.opaque = row % 2 == 0;
        run.backColor = CLR_CYAN;
        d.Text(run);
    }
}

std::string WrittenPng(const std::string& path, const std::function<bool(platform::FileOutput&)>& write) {
    platform::FileReplacement file;
    EXPECT_TRUE(file.Begin(path));
    EXPECT_TRUE(write(file));
    EXPECT_TRUE(file.Commit());
    return path;
}

TEST(BandedImage, HoldsTheWholeImagesPelsWhateverTheBandsHeight) {
    // Fonts from fontconfig itself: no kept matches written under the user's cache folder.
    setenv("XDG_CACHE_HOME", "", 1);
    setenv("HOME", "", 1);
    support::ScratchDir dir("banded");

    cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_RGB24, PixelWidth, PixelHeight);
    platform::cairo::CairoDevice device(whole, Width, Height, Scale);
    Draw(device);
    const support::Image expected = support::ReadPng(WrittenPng(
        dir.Path("whole.png"), [&](platform::FileOutput& f) { return platform::cairo::WritePng(f, whole); }));
    ASSERT_EQ(expected.width, PixelWidth);
    ASSERT_EQ(expected.height, PixelHeight);
    // The drawing shows in the image at all: many colours, not one.
    int changes = 0;
    for (std::size_t i = 3; i < expected.rgb.size(); i += 3)
        changes += std::memcmp(&expected.rgb[i], &expected.rgb[i - 3], 3) != 0;
    EXPECT_GT(changes, 5000);

    const std::size_t stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, PixelWidth);
    for (std::size_t rows : {std::size_t(1), std::size_t(7), std::size_t(64), std::size_t(PixelHeight - 1),
                             std::size_t(100000)}) {
        SCOPED_TRACE(std::to_string(rows) + " rows a band");
        platform::cairo::BandedImage banded(PixelWidth, PixelHeight, Width, Height, Scale);
        Draw(banded);
        const support::Image got =
            support::ReadPng(WrittenPng(dir.Path("banded.png"), [&](platform::FileOutput& f) {
                return banded.WritePng(f, rows * stride);
            }));
        ASSERT_EQ(got.width, expected.width);
        ASSERT_EQ(got.height, expected.height);
        int differing = 0, first = -1;
        for (std::size_t i = 0; i < got.rgb.size(); i += 3)
            if (std::memcmp(&got.rgb[i], &expected.rgb[i], 3) != 0 && differing++ == 0)
                first = static_cast<int>(i / 3);
        EXPECT_EQ(differing, 0) << "first at " << first % PixelWidth << "," << first / PixelWidth;
    }
}

}  // namespace
