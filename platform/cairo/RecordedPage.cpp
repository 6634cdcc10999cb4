/*
 * Keeps a page's drawing as a recording and paints it onto a sheet afterwards. Placement reads the
 * recording's ink extents and gives the matrix that LayOnto applies, so LayOnto must come after
 * the last drawing call, when the extents are final.
 */
#include "cairo/RecordedPage.h"

#include <algorithm>

namespace platform::cairo {
namespace {

// A recording that holds whatever the drawing reaches. Bounded, since cairo 1.16 leaks a copy of an
// unbounded one painted onto a PDF page; the bounds are where cairo's own coordinates end.
cairo_surface_t* NewRecording() {
    constexpr double reach = 4194304;
    const cairo_rectangle_t extents{-reach, -reach, 2 * reach, 2 * reach};
    return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
}

}  // namespace

RecordedPage::RecordedPage(double width, double height, double scale)
    : CairoDevice(NewRecording(), width, height, scale) {}

cairo_matrix_t Placement(cairo_surface_t* recording, double pageW, double pageH, Margins margins,
                         MarginUse use) {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    double x, y, w, h;
    cairo_recording_surface_ink_extents(recording, &x, &y, &w, &h);
    if (w <= 0 || h <= 0) return m;
    double left = margins.left, right = margins.right, top = margins.top, bottom = margins.bottom;
    double areaW = pageW - left - right, areaH = pageH - top - bottom;
    // Margins that leave no area are dropped altogether, and the whole sheet serves.
    if (areaW <= 0 || areaH <= 0) left = right = top = bottom = 0, areaW = pageW, areaH = pageH;
    bool onSheet = x >= 0 && y >= 0 && x + w <= pageW && y + h <= pageH;
    bool inside = x >= left && y >= top && x + w <= pageW - right && y + h <= pageH - bottom;
    if (use == MarginUse::KeptClear ? inside : onSheet && w <= areaW && h <= areaH) return m;
    double s = std::min({1.0, areaW / w, areaH / h});
    // Shrunk about the bottom left: x' = s x, y' = pageH - s (pageH - y).
    double x0 = s * x, x1 = s * (x + w), y0 = pageH - s * (pageH - y), y1 = pageH - s * (pageH - y - h);
    // How far to move lo..hi into from..to. The shrinking has already made it fit, so at most one
    // end sticks out.
    auto shift = [](double lo, double hi, double from, double to) {
        if (lo < from) return from - lo;
        if (hi > to) return to - hi;
        return 0.0;
    };
    // On a 100 × 100 sheet with margins of 10, ink 160 × 80 from the origin gets s = 0.5, spans x
    // 0 to 80 and y 50 to 90, and so moves right by 10 and not down.
    double dx = shift(x0, x1, left, pageW - right), dy = shift(y0, y1, top, pageH - bottom);
    cairo_matrix_init(&m, s, 0, 0, s, dx, pageH - s * pageH + dy);
    return m;
}

void LayOnto(cairo_surface_t* sheet, double sheetScale, RecordedPage& page, double pageW, double pageH,
             Margins margins, MarginUse use) {
    cairo_t* cr = cairo_create(sheet);
    if (page.Erased()) {
        Rgb c = page.Background();
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_paint(cr);
    }
    cairo_matrix_t place = Placement(page.Surface(), pageW, pageH, margins, use);
    // cairo applies the later transform first: the placement works in recording units, then
    // sheetScale turns them into the sheet's. The background is painted before either, so it
    // covers the whole sheet.
    cairo_scale(cr, sheetScale, sheetScale);
    cairo_transform(cr, &place);
    cairo_set_source_surface(cr, page.Surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

}  // namespace platform::cairo
