/*
 * Records drawing calls as closures and replays the whole list for each band when the PNG is
 * written. The drawing methods only append, so nothing is rasterised before WritePng. WritePng
 * leaves the list as it was and hands the bands to the writer from top to bottom, between its
 * Begin and Finish.
 */
#include "cairo/BandedImage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "cairo/CairoDevice.h"
#include "cairo/PngFile.h"

namespace platform::cairo {

BandedImage::BandedImage(int pixelWidth, int pixelHeight, double width, double height, double scale)
    : pixelWidth_(pixelWidth), pixelHeight_(pixelHeight), width_(width), height_(height), scale_(scale) {}

void BandedImage::Erase(LONG backColor) {
    calls_.push_back([=](CairoDevice& d) { d.Erase(backColor); });
}

void BandedImage::Line(const Affine& toDevice, POINTL a, POINTL b, LONG color) {
    calls_.push_back([=](CairoDevice& d) { d.Line(toDevice, a, b, color); });
}

void BandedImage::StrokePath(const Affine& toDevice, const Affine& pageToDevice,
                             const std::vector<POINTL>& points, LONG width, LONG color) {
    // Capturing by value copies the points and both transforms, since the caller's references may
    // be gone by the time of replay.
    calls_.push_back([=](CairoDevice& d) { d.StrokePath(toDevice, pageToDevice, points, width, color); });
}

void BandedImage::Text(const TextRun& run) {
    calls_.push_back([=](CairoDevice& d) { d.Text(run); });
}

bool BandedImage::WritePng(FileOutput& file, std::size_t bandBytes) const {
    const std::size_t rowBytes =
        static_cast<std::size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, pixelWidth_));
    // A 1000-pixel row takes 4000 bytes, so the default 1048576 gives 262 rows, and a 600-row
    // image is cut into 262, 262 and 76. The height must be at least 1, or the clamp's bounds
    // cross.
    const int rows = static_cast<int>(std::clamp<std::size_t>(bandBytes / std::max<std::size_t>(rowBytes, 1),
                                                              1, static_cast<std::size_t>(pixelHeight_)));
    PngWriter png(file);
    if (!png.Begin(pixelWidth_, pixelHeight_)) return false;
    // One band's memory for every band: its pages are touched once, not once a band.
    std::unique_ptr<unsigned char[]> pels(new (std::nothrow) unsigned char[rowBytes * rows]);
    if (!pels) {
        errno = ENOMEM;
        return false;
    }
    for (int top = 0; top < pixelHeight_; top += rows) {
        const int height = std::min(rows, pixelHeight_ - top);
        // Each band begins as a new image does, all zeros.
        std::memset(pels.get(), 0, rowBytes * static_cast<std::size_t>(height));
        cairo_surface_t* band = cairo_image_surface_create_for_data(
            pels.get(), CAIRO_FORMAT_RGB24, pixelWidth_, height, static_cast<int>(rowBytes));
        if (cairo_surface_status(band) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(band);
            errno = ENOMEM;
            return false;
        }
        // The band's first row is the whole image's row top.
        cairo_surface_set_device_offset(band, 0, -top);
        // The device owns the band's surface and destroys it as the pass ends, after Rows has
        // taken it and while pels still lives.
        CairoDevice device(band, width_, height_, scale_);
        for (const auto& call : calls_) call(device);
        if (!png.Rows(band)) return false;
    }
    return png.Finish();
}

}  // namespace platform::cairo
