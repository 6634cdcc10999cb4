#include "graph/LegendPlace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graph/PlotGeometry.h"

using namespace plot;

namespace {

// The page in cells of 50 plot units, each marked where a curve's stroke (or a margin around it) may pass.
constexpr int Cell = 50;
constexpr int Columns = PageWidth / Cell, Rows = PageHeight / Cell;
// Clear room between a curve's line and a legend's text, beyond half the stroke.
constexpr LONG Margin = 40;
// The scan's step, and how far from the plot area's edges a corner's legend stands.
constexpr LONG ScanStep = 100;
constexpr LONG Inset = 100;

class Occupancy {
  public:
    explicit Occupancy(const std::vector<const std::vector<POINTL>*>& curves)
        : cells_(Columns * Rows, false), sums_((Columns + 1) * (Rows + 1), 0) {
        const LONG reach = CurveStroke / 2 + Margin;
        for (const auto* curve : curves)
            for (std::size_t i = 0; i + 1 < curve->size(); ++i) Mark((*curve)[i], (*curve)[i + 1], reach);
        // Sums of the marked cells below and left of each corner, so that a box is looked at in four reads.
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                Sum(r + 1, c + 1) = Sum(r, c + 1) + Sum(r + 1, c) - Sum(r, c) +
                                    (cells_[static_cast<std::size_t>(r * Columns + c)] ? 1 : 0);
    }

    // Whether any cell the box from (x0, y0) to (x1, y1) touches may hold a curve.
    bool Taken(LONG x0, LONG y0, LONG x1, LONG y1) const {
        const int r0 = RowOf(y0), r1 = RowOf(y1) + 1, c0 = ColumnOf(x0), c1 = ColumnOf(x1) + 1;
        return Sum(r1, c1) - Sum(r0, c1) - Sum(r1, c0) + Sum(r0, c0) > 0;
    }

  private:
    static int ColumnOf(LONG x) { return static_cast<int>(std::clamp<LONG>(x / Cell, 0, Columns - 1)); }
    static int RowOf(LONG y) { return static_cast<int>(std::clamp<LONG>(y / Cell, 0, Rows - 1)); }

    // A line's cells: it is cut into pieces no longer than a cell, and each piece's box marked.
    void Mark(POINTL a, POINTL b, LONG reach) {
        const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
        const int pieces =
            1 + static_cast<int>(std::min(10000.0, std::max(std::abs(dx), std::abs(dy)) / Cell));
        for (int p = 0; p < pieces; ++p) {
            const double x0 = a.x + dx * p / pieces, y0 = a.y + dy * p / pieces;
            const double x1 = a.x + dx * (p + 1) / pieces, y1 = a.y + dy * (p + 1) / pieces;
            const LONG left = static_cast<LONG>(std::clamp(std::min(x0, x1) - reach, -1.0, PageWidth + 1.0));
            const LONG right = static_cast<LONG>(std::clamp(std::max(x0, x1) + reach, -1.0, PageWidth + 1.0));
            const LONG bottom =
                static_cast<LONG>(std::clamp(std::min(y0, y1) - reach, -1.0, PageHeight + 1.0));
            const LONG top = static_cast<LONG>(std::clamp(std::max(y0, y1) + reach, -1.0, PageHeight + 1.0));
            if (right < 0 || top < 0 || left > PageWidth || bottom > PageHeight) continue;
            for (int r = RowOf(bottom); r <= RowOf(top); ++r)
                for (int c = ColumnOf(left); c <= ColumnOf(right); ++c)
                    cells_[static_cast<std::size_t>(r * Columns + c)] = true;
        }
    }

    int& Sum(int r, int c) { return sums_[static_cast<std::size_t>(r * (Columns + 1) + c)]; }
    int Sum(int r, int c) const { return sums_[static_cast<std::size_t>(r * (Columns + 1) + c)]; }

    std::vector<bool> cells_;
    std::vector<int> sums_;
};

}  // namespace

bool PlaceLegend(const LegendExtent& e, const std::vector<const std::vector<POINTL>*>& curves,
                 POINTL& place) {
    const Occupancy occupied(curves);
    auto free = [&](POINTL at) {
        const LONG x0 = at.x - e.left, x1 = at.x + e.right, y0 = at.y - e.down, y1 = at.y + e.up;
        // Inside the plot area, clear of its axes.
        if (x0 < AxisLeft + AxisStroke || x1 > AxisRight || y0 < AxisBottom + AxisStroke || y1 > AxisTop)
            return false;
        return !occupied.Taken(x0, y0, x1, y1);
    };
    const POINTL plain{LegendX, LegendHeadingY};
    const LONG left = AxisLeft + Inset + e.left, right = AxisRight - Inset - e.right;
    const LONG top = AxisTop - Inset - e.up, bottom = AxisBottom + Inset + e.down;
    for (POINTL at :
         {plain, POINTL{right, top}, POINTL{left, top}, POINTL{right, bottom}, POINTL{left, bottom}})
        if (free(at)) {
            place = at;
            return true;
        }
    for (LONG y = top; y >= bottom; y -= ScanStep)
        for (LONG x = right; x >= left; x -= ScanStep)
            if (free(POINTL{x, y})) {
                place = POINTL{x, y};
                return true;
            }
    return false;
}
