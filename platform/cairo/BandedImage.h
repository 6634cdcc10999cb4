#pragma once
// An image file drawn in bands of rows, so that an image of any size holds only one band's pels at a
// time: the drawing calls are kept as they come, and when the file is written each band is an image of
// its own, placed by its device offset where its rows lie in the whole image, on which every call is
// made again as it would have been made on the whole image; its rows then go to the PNG writer.

#include <cairo.h>

#include <functional>
#include <vector>

#include "core/base/Device.h"
#include "core/prf/FileReplacement.h"

namespace platform::cairo {

class CairoDevice;

class BandedImage final : public Device {
  public:
    // pixelWidth × pixelHeight: the image; width, height: the device size in device units; scale: image
    // pixels per unit.
    BandedImage(int pixelWidth, int pixelHeight, double width, double height, double scale);

    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void Erase(LONG backColor) override;
    void Line(const Affine& toDevice, POINTL a, POINTL b, LONG color) override;
    void StrokePath(const Affine& toDevice, const Affine& pageToDevice, const std::vector<POINTL>& points,
                    LONG width, LONG color) override;
    void Text(const TextRun& run) override;

    // Draws the bands, each at most bandBytes of pels (but one row at least), and writes them as a PNG;
    // false on any failure (errno: ENOMEM when a band cannot be made).
    bool WritePng(FileOutput& file, std::size_t bandBytes = DefaultBandBytes) const;

    static constexpr std::size_t DefaultBandBytes = 1 << 20;

  private:
    int pixelWidth_, pixelHeight_;
    double width_, height_, scale_;
    std::vector<std::function<void(CairoDevice&)>> calls_;
};

}  // namespace platform::cairo
