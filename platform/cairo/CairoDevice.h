#pragma once
// The cairo drawing target: the window's image or a PDF page. Every call makes
// its own cairo_t, since a cairo error sticks to its context for good.

#include <cairo.h>

#include "core/base/Device.h"

namespace platform::cairo {

// PDF points (1/72 inch) per device unit of the printer and of document files (1/96 inch).
constexpr double PointsPerUnit = 72.0 / 96.0;

class CairoDevice : public Device {
  public:
    // width, height: the device size in device units; scale: surface pixels per unit.
    CairoDevice(cairo_surface_t* surface, double width, double height, double scale);
    ~CairoDevice() override;
    CairoDevice(const CairoDevice&) = delete;
    CairoDevice& operator=(const CairoDevice&) = delete;

    double Width() const override { return width_; }
    double Height() const override { return height_; }
    // An image's pixels; a vector surface (PDF, SVG, a recorded page) counts the unit as its pel.
    double PelsPerUnit() const override;
    void Erase(LONG backColor) override;
    void Line(const Affine& toDevice, POINTL a, POINTL b, LONG color) override;
    void StrokePath(const Affine& toDevice, const Affine& pageToDevice, const std::vector<POINTL>& points,
                    LONG width, LONG color) override;
    void Text(const TextRun& run) override;

    cairo_surface_t* Surface() const { return surface_; }
    // Draws on another surface of the same size from now on; the old one goes.
    void Retarget(cairo_surface_t* surface);

  private:
    cairo_matrix_t ToSurface(const Affine& a) const;
    void FixedPitchText(cairo_t* cr, const TextRun& run);
    void OutlineText(cairo_t* cr, const TextRun& run);

    cairo_surface_t* surface_;
    double width_, height_, scale_;
};

}  // namespace platform::cairo
