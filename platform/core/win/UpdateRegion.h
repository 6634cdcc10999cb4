#pragma once
// A client window's update region: the union of the rectangles invalidated since its
// last paint, in pels from the bottom left. A pending region makes a WM_PAINT when the
// queue is empty, even when it covers no pel (a window of no size is still painted).

#include <vector>

#include "pm/types.h"

namespace platform {

inline bool EmptyRect(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }
// The smallest rectangle holding both; an empty one adds nothing.
RECTL UnionRect(const RECTL& a, const RECTL& b);
RECTL IntersectRect(const RECTL& a, const RECTL& b);

class UpdateRegion {
  public:
    // Adds a rectangle; a window of cx × cy pels keeps only what lies inside it.
    void Add(const RECTL& r, LONG cx, LONG cy);
    // The whole window is invalid.
    void AddAll(LONG cx, LONG cy);
    bool Pending() const { return pending_; }
    RECTL Bounds() const;
    const std::vector<RECTL>& Rects() const { return rects_; }
    void Clear();

  private:
    std::vector<RECTL> rects_;  // none contains another
    bool pending_ = false;
};

}  // namespace platform
