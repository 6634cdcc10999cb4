#include "graph/DrawPlot.h"

#include "graph/Curves.h"
#include "graph/PlotFrame.h"
#include "graph/PlotGeometry.h"
#include "shared/Shared.h"

namespace {

// The large-print scale, 90000 / 65536 as a 16.16 value, and the shift that brings the turned plot back
// onto the page.
constexpr FIXED LargeScale = 90000;
constexpr LONG LargeShift = 11500;

}  // namespace

void DrawPlot(HPS hps) {
    PlotPS = hps;
    GpiErase(hps);
    SIZEL page{plot::PageWidth, plot::PageHeight};
    GpiSetPS(hps, &page, PU_ARBITRARY);
    RECTL viewport{0, 0, ClientWidth, ClientHeight};
    GpiSetPageViewport(hps, &viewport);
    if (Printing && LargePrint) {
        // A quarter turn counterclockwise, enlarged by s, then shifted: (x, y) → (11500 − s·y, s·x). The
        // translation is set last, so the rotation's centre has no effect.
        MATRIXLF m{};
        m.fxM11 = MAKEFIXED(1, 0);
        m.fxM22 = MAKEFIXED(1, 0);
        m.lM33 = 1;
        POINTL centre{0, 0};
        GpiRotate(hps, &m, TRANSFORM_REPLACE, MAKEFIXED(90, 0), &centre);
        FIXED scale[2] = {LargeScale, LargeScale};
        GpiScale(hps, &m, TRANSFORM_ADD, scale, &centre);
        m.lM31 = LargeShift;
        m.lM32 = 0;
        GpiSetModelTransformMatrix(hps, 9, &m, TRANSFORM_REPLACE);
    }
    FrameDrawn = false;
    for (int i = 0; i < plot::TempCount(); ++i) PlotCurve(RangeStart, RangeEnd, KelvinTemps[i]);
}
