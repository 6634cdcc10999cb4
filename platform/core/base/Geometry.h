#pragma once
// Affine mappings between world, page and device coordinates (y up everywhere).

#include <cmath>

#include "pm/types.h"

namespace platform {

// device = (xx·x + xy·y + x0, yx·x + yy·y + y0)
struct Affine {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

    void Apply(double x, double y, double& ox, double& oy) const {
        ox = xx * x + xy * y + x0;
        oy = yx * x + yy * y + y0;
    }
    // this ∘ inner: apply inner first, then this.
    Affine After(const Affine& inner) const {
        Affine r;
        r.xx = xx * inner.xx + xy * inner.yx;
        r.xy = xx * inner.xy + xy * inner.yy;
        r.yx = yx * inner.xx + yy * inner.yx;
        r.yy = yx * inner.xy + yy * inner.yy;
        r.x0 = xx * inner.x0 + xy * inner.y0 + x0;
        r.y0 = yx * inner.x0 + yy * inner.y0 + y0;
        return r;
    }
    double Determinant() const { return xx * yy - xy * yx; }
    // A mapping that collapses or overflows draws nothing.
    bool Drawable() const {
        double d = Determinant();
        return std::isfinite(xx) && std::isfinite(xy) && std::isfinite(yx) && std::isfinite(yy) &&
               std::isfinite(x0) && std::isfinite(y0) && std::isfinite(d) && d != 0;
    }
};

inline double FixedToDouble(FIXED f) { return f / 65536.0; }

// World to page: (x·m11 + y·m21 + m31, x·m12 + y·m22 + m32).
inline Affine FromMatrix(const MATRIXLF& m) {
    Affine a;
    a.xx = FixedToDouble(m.fxM11);
    a.xy = FixedToDouble(m.fxM21);
    a.yx = FixedToDouble(m.fxM12);
    a.yy = FixedToDouble(m.fxM22);
    a.x0 = m.lM31;
    a.y0 = m.lM32;
    return a;
}

inline MATRIXLF IdentityMatrix() {
    MATRIXLF m{};
    m.fxM11 = MAKEFIXED(1, 0);
    m.fxM22 = MAKEFIXED(1, 0);
    m.lM33 = 1;
    return m;
}

}  // namespace platform
