/*
 * Collects a window's invalid rectangles and keeps their list short. Add clips a rectangle to the
 * window, skips it if one piece already covers it, and drops the pieces it covers itself; AddAll
 * puts the whole window in place of the list. The pending flag is kept apart from the list, since
 * a window of no size awaits its paint with no rectangle at all.
 */
#include "core/win/UpdateRegion.h"

#include <algorithm>

namespace platform {
namespace {

// Past this many pieces the region becomes their bounding rectangle: a paint repaints it
// whole, and a long list would cost more to keep than the pels it spares.
constexpr std::size_t kMaxPieces = 16;

bool Contains(const RECTL& outer, const RECTL& inner) {
    return inner.xLeft >= outer.xLeft && inner.xRight <= outer.xRight && inner.yBottom >= outer.yBottom &&
           inner.yTop <= outer.yTop;
}

}  // namespace

RECTL UnionRect(const RECTL& a, const RECTL& b) {
    if (EmptyRect(a)) return b;
    if (EmptyRect(b)) return a;
    return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
                 std::max(a.yTop, b.yTop)};
}

RECTL IntersectRect(const RECTL& a, const RECTL& b) {
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
            std::min(a.yTop, b.yTop)};
    return EmptyRect(r) ? RECTL{0, 0, 0, 0} : r;
}

void UpdateRegion::Add(const RECTL& r, LONG cx, LONG cy) {
    RECTL in = IntersectRect(r, RECTL{0, 0, cx, cy});
    // A rectangle wholly outside the window leaves before the flag is set, so it causes no paint.
    if (EmptyRect(in)) return;
    pending_ = true;
    for (const RECTL& have : rects_)
        if (Contains(have, in)) return;
    std::erase_if(rects_, [&](const RECTL& have) { return Contains(in, have); });
    rects_.push_back(in);
    // The seventeenth piece folds the list into one, so no piece contains another here either.
    if (rects_.size() > kMaxPieces) rects_.assign(1, Bounds());
}

void UpdateRegion::AddAll(LONG cx, LONG cy) {
    pending_ = true;
    rects_.clear();
    if (cx > 0 && cy > 0) rects_.push_back(RECTL{0, 0, cx, cy});
}

RECTL UpdateRegion::Bounds() const {
    RECTL b{0, 0, 0, 0};
    for (const RECTL& r : rects_) b = UnionRect(b, r);
    return b;
}

void UpdateRegion::Clear() {
    rects_.clear();
    pending_ = false;
}

}  // namespace platform
