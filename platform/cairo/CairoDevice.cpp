#include "cairo/CairoDevice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cairo/Fonts.h"
#include "core/base/CodePage437.h"

namespace platform::cairo {
namespace {

void SetColor(cairo_t* cr, LONG color, bool background) {
    Rgb c = ColorRgb(color, background);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

bool Finite(double v) { return std::isfinite(v) && std::fabs(v) < 1e9; }

// cairo holds device coordinates in 24.8 fixed point and wraps beyond about ±8.4 million pixels, which would
// turn a far-off point into a line across the image; segments are clipped to this square in doubles first.
constexpr double kReach = 4194304;

// Liang-Barsky: cuts the segment to the square; false when nothing of it lies inside.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
    double dx = x2 - x1, dy = y2 - y1, t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 + kReach, kReach - x1, y1 + kReach, kReach - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    double ox = x1, oy = y1;
    if (t0 > 0) x1 = ox + t0 * dx, y1 = oy + t0 * dy;
    if (t1 < 1) x2 = ox + t1 * dx, y2 = oy + t1 * dy;
    return true;
}

}  // namespace

CairoDevice::CairoDevice(cairo_surface_t* surface, double width, double height, double scale)
    : surface_(surface), width_(width), height_(height), scale_(scale) {}

CairoDevice::~CairoDevice() { cairo_surface_destroy(surface_); }

double CairoDevice::PelsPerUnit() const {
    return cairo_surface_get_type(surface_) == CAIRO_SURFACE_TYPE_IMAGE && scale_ > 0 ? scale_ : 1;
}

void CairoDevice::Retarget(cairo_surface_t* surface) {
    cairo_surface_destroy(surface_);
    surface_ = surface;
}

// Device units have y up from the bottom left; the surface has y down from the top left.
cairo_matrix_t CairoDevice::ToSurface(const Affine& a) const {
    cairo_matrix_t m;
    cairo_matrix_init(&m, scale_ * a.xx, -scale_ * a.yx, scale_ * a.xy, -scale_ * a.yy, scale_ * a.x0,
                      scale_ * (height_ - a.y0));
    return m;
}

void CairoDevice::Erase(LONG backColor) {
    cairo_t* cr = cairo_create(surface_);
    SetColor(cr, backColor, true);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
}

void CairoDevice::Line(const Affine& toDevice, POINTL a, POINTL b, LONG color) {
    if (!toDevice.Drawable()) return;
    cairo_matrix_t m = ToSurface(toDevice);
    double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    cairo_matrix_transform_point(&m, &x1, &y1);
    cairo_matrix_transform_point(&m, &x2, &y2);
    if (!ClipSegment(x1, y1, x2, y2)) return;
    // A cosmetic line is one device unit wide, centred on whole pixels so it stays crisp.
    double w = scale_;
    auto snap = [w](double v) { return std::floor(v / w) * w + w / 2; };
    if (x1 == x2) x1 = x2 = snap(x1);
    if (y1 == y2) y1 = y2 = snap(y1);
    cairo_t* cr = cairo_create(surface_);
    SetColor(cr, color, false);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
    cairo_destroy(cr);
}

void CairoDevice::StrokePath(const Affine& toDevice, const Affine& pageToDevice,
                             const std::vector<POINTL>& points, LONG width, LONG color) {
    if (!toDevice.Drawable() || !pageToDevice.Drawable() || points.size() < 2) return;
    cairo_t* cr = cairo_create(surface_);
    cairo_matrix_t world = ToSurface(toDevice), page = ToSurface(pageToDevice);
    // The path is built in surface pixels, each segment clipped; in-range segments keep their joins.
    double lastX = 0, lastY = 0;
    bool drawing = false;
    for (std::size_t i = 1; i < points.size(); ++i) {
        double x1 = points[i - 1].x, y1 = points[i - 1].y, x2 = points[i].x, y2 = points[i].y;
        cairo_matrix_transform_point(&world, &x1, &y1);
        cairo_matrix_transform_point(&world, &x2, &y2);
        if (!ClipSegment(x1, y1, x2, y2)) {
            drawing = false;
            continue;
        }
        if (!drawing || x1 != lastX || y1 != lastY) cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        lastX = x2;
        lastY = y2;
        drawing = true;
    }
    // The geometric width is in page units, so it stretches with the page.
    cairo_set_matrix(cr, &page);
    cairo_set_line_width(cr, width > 0 ? width : 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    SetColor(cr, color, false);
    cairo_stroke(cr);
    cairo_destroy(cr);
}

void CairoDevice::Text(const TextRun& run) {
    if (!run.toDevice.Drawable() || run.text.empty()) return;
    cairo_t* cr = cairo_create(surface_);
    cairo_set_font_options(cr, FontOptions());
    if (IsOutline(run.font))
        OutlineText(cr, run);
    else
        FixedPitchText(cr, run);
    cairo_destroy(cr);
}

// The console font: each glyph at its cell's left edge, scaled in x to the pitch.
void CairoDevice::FixedPitchText(cairo_t* cr, const TextRun& run) {
    const Face& face = FaceFor(run.font);
    double size = FixedPitchSize(run.font);
    double pitch = run.font.lAveCharWidth;
    if (size <= 0 || pitch <= 0 || face.monoAdvance <= 0) return;
    double x, y;
    run.toDevice.Apply(run.at.x, run.at.y, x, y);
    if (!Finite(x) || !Finite(y)) return;
    double n = static_cast<double>(run.text.size());
    double bottom = y - FixedPitchDescent(run.font);
    double left = scale_ * x, top = scale_ * (height_ - bottom - run.font.lMaxBaselineExt);
    double right = left + scale_ * pitch * n, lower = top + scale_ * run.font.lMaxBaselineExt;
    // Cells wholly outside the image (rows below a short window's edge) cost nothing. An image that is
    // a band of a larger one lies at its device offset in it.
    double imageWidth = cairo_image_surface_get_width(surface_),
           imageHeight = cairo_image_surface_get_height(surface_), offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(surface_, &offsetX, &offsetY);
    if (cairo_surface_get_type(surface_) == CAIRO_SURFACE_TYPE_IMAGE &&
        (right <= -offsetX || lower <= -offsetY || left >= imageWidth - offsetX ||
         top >= imageHeight - offsetY || width_ <= 0 || height_ <= 0))
        return;
    // The ink stays in the text's cells, so rows never overlap.
    cairo_rectangle(cr, left, top, right - left, lower - top);
    if (run.opaque) {
        SetColor(cr, run.backColor, true);
        cairo_fill_preserve(cr);
    }
    cairo_clip(cr);
    cairo_set_font_face(cr, face.face);
    cairo_matrix_t fm;
    cairo_matrix_init_scale(&fm, scale_ * pitch / face.monoAdvance, scale_ * size);
    cairo_set_font_matrix(cr, &fm);
    std::vector<cairo_glyph_t> glyphs(run.text.size());
    for (std::size_t i = 0; i < run.text.size(); ++i) {
        auto c = static_cast<unsigned char>(run.text[i]);
        glyphs[i].index = face.Glyph((c < 0x20 || c == 0x7F) ? 0x20 : c);
        glyphs[i].x = scale_ * (x + pitch * static_cast<double>(i));
        glyphs[i].y = scale_ * (height_ - y);
    }
    SetColor(cr, run.color, false);
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
}

// Outline text under the full page and model transform, sized by the character box.
void CairoDevice::OutlineText(cairo_t* cr, const TextRun& run) {
    const Face& face = FaceFor(run.font);
    double bx = run.box.cx / 65536.0, by = run.box.cy / 65536.0;
    if (bx == 0 || by == 0) return;
    cairo_matrix_t world = ToSurface(run.toDevice);
    cairo_set_matrix(cr, &world);
    cairo_translate(cr, run.at.x, run.at.y);
    double angle = std::atan2(static_cast<double>(run.angle.y), static_cast<double>(run.angle.x));
    cairo_rotate(cr, angle);
    cairo_set_font_face(cr, face.face);
    cairo_matrix_t fm;
    cairo_matrix_init_scale(&fm, bx, -by);  // glyph space has y down; the world has y up
    cairo_set_font_matrix(cr, &fm);
    std::string utf8 = Cp437ToPrintableUtf8(run.text);
    if (run.opaque) {
        cairo_text_extents_t te;
        cairo_text_extents(cr, utf8.c_str(), &te);
        SetColor(cr, run.backColor, true);
        cairo_rectangle(cr, 0, -face.descent * by, te.x_advance, (face.ascent + face.descent) * by);
        cairo_fill(cr);
    }
    SetColor(cr, run.color, false);
    cairo_move_to(cr, 0, 0);
    cairo_show_text(cr, utf8.c_str());
}

}  // namespace platform::cairo
