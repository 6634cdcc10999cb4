#include "core/gpi/DrawnArea.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Device units around a shape's geometry that antialiasing and pixel snapping may reach.
constexpr double kFringe = 1.5;

// Collects device points; an unbounded one (non-finite, beyond any window) spoils the box.
class Box {
  public:
    void Add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9) {
            spoiled_ = true;
            return;
        }
        if (empty_) {
            x0_ = x1_ = x;
            y0_ = y1_ = y;
            empty_ = false;
            return;
        }
        x0_ = std::min(x0_, x), x1_ = std::max(x1_, x);
        y0_ = std::min(y0_, y), y1_ = std::max(y1_, y);
    }
    // Grown by dx, dy on each side and rounded out to whole pels.
    RECTL Rect(const Device& device, double dx, double dy) const {
        if (spoiled_) return WholeArea(device);
        if (empty_) return RECTL{0, 0, 0, 0};
        auto pel = [](double v) { return static_cast<LONG>(std::clamp(v, -2e9, 2e9)); };
        return RECTL{pel(std::floor(x0_ - dx)), pel(std::floor(y0_ - dy)), pel(std::ceil(x1_ + dx)),
                     pel(std::ceil(y1_ + dy))};
    }

  private:
    double x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    bool empty_ = true, spoiled_ = false;
};

}  // namespace

RECTL WholeArea(const Device& device) {
    return RECTL{0, 0, static_cast<LONG>(std::ceil(device.Width())),
                 static_cast<LONG>(std::ceil(device.Height()))};
}

RECTL TextArea(const Device& device, const TextRun& run) {
    Box box;
    if (!IsOutline(run.font)) {
        // Fixed-pitch text stays in its cells: pitch × count wide, one cell high, its bottom the
        // font's descent (at most the cell's height) below the baseline.
        double x, y;
        run.toDevice.Apply(run.at.x, run.at.y, x, y);
        double ext = run.font.lMaxBaselineExt;
        box.Add(x, y - ext);
        box.Add(x + static_cast<double>(run.font.lAveCharWidth) * static_cast<double>(run.text.size()),
                y + ext);
        return box.Rect(device, 1, 1);
    }
    // Outline glyphs within a generous frame of the character box: up to one box wide each with one
    // more for overhang, two boxes high either side of the baseline, turned with the angle.
    double bx = std::fabs(run.box.cx / 65536.0), by = std::fabs(run.box.cy / 65536.0);
    double len = std::hypot(static_cast<double>(run.angle.x), static_cast<double>(run.angle.y));
    double c = len > 0 ? run.angle.x / len : 1, s = len > 0 ? run.angle.y / len : 0;
    double n = static_cast<double>(run.text.size());
    const double corners[4][2] = {
        {-bx, -2 * by}, {(n + 1) * bx, -2 * by}, {-bx, 2 * by}, {(n + 1) * bx, 2 * by}};
    for (const auto& p : corners) {
        double wx = run.at.x + p[0] * c - p[1] * s, wy = run.at.y + p[0] * s + p[1] * c, x, y;
        run.toDevice.Apply(wx, wy, x, y);
        box.Add(x, y);
    }
    return box.Rect(device, kFringe, kFringe);
}

RECTL LineArea(const Device& device, const Affine& toDevice, POINTL a, POINTL b) {
    Box box;
    double x, y;
    toDevice.Apply(a.x, a.y, x, y);
    box.Add(x, y);
    toDevice.Apply(b.x, b.y, x, y);
    box.Add(x, y);
    // A cosmetic line is one unit wide with square caps, snapped to the middle of a pel.
    return box.Rect(device, kFringe, kFringe);
}

RECTL PathArea(const Device& device, const Affine& toDevice, const Affine& pageToDevice,
               const std::vector<POINTL>& points, LONG width) {
    Box box;
    for (const POINTL& p : points) {
        double x, y;
        toDevice.Apply(p.x, p.y, x, y);
        box.Add(x, y);
    }
    // Round joins and butt caps reach half the width from the path; the width is in page units.
    double half = (width > 0 ? width : 1) / 2.0;
    double dx = half * (std::fabs(pageToDevice.xx) + std::fabs(pageToDevice.xy));
    double dy = half * (std::fabs(pageToDevice.yx) + std::fabs(pageToDevice.yy));
    if (!std::isfinite(dx) || !std::isfinite(dy)) return WholeArea(device);
    return box.Rect(device, dx + kFringe, dy + kFringe);
}

}  // namespace platform
