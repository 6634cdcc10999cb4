#include "graph/Curves.h"

#include <cstdint>
#include <cstring>

#include "graph/PlotFrame.h"
#include "graph/PlotGeometry.h"
#include "numerics/DecimalLog.h"
#include "numerics/Extended.h"
#include "numerics/NumberText.h"
#include "numerics/Radiation.h"
#include "numerics/Text.h"
#include "shared/Shared.h"

using namespace plot;

bool FrameDrawn = false;
POINTL CurvePoints[CurvePointCount] = {};

namespace {

const Extended SmallestFixed = 0.01L;  // extended: a single-precision 0.01 lies just below it

template <std::size_t N>
LONG AdvanceWidth(const Text<N>& text) {
    return TextWidth(text.Chars(), static_cast<LONG>(text.Length()));
}

// Colour Curves: hottest first, colours of the colour table that stand apart on white paper and on the
// screen (no white, no yellow, nothing pale).
constexpr LONG CurveColours[TempSlots] = {CLR_BLUE,  CLR_RED,      CLR_DARKGREEN, CLR_PINK,     CLR_DARKCYAN,
                                          CLR_BROWN, CLR_DARKBLUE, CLR_DARKRED,   CLR_DARKPINK, CLR_DARKGRAY};

// The colour of slot i's curve: by its temperature's rank, hottest first (an equal one after the slot
// before it), whatever order the slots are in.
LONG CurveColour(int i) {
    int rank = 0;
    for (int j = 0; j < TempCount(); ++j)
        if (KelvinTemps[j] > KelvinTemps[i] || (KelvinTemps[j] == KelvinTemps[i] && j < i)) ++rank;
    return CurveColours[rank];
}

// The slot of the curve being drawn in this pass.
int CurveSlot = 0;

template <std::size_t N>
void TextAt(LONG x, LONG y, const Text<N>& text) {
    POINTL at{x, y};
    GpiCharStringAt(PlotPS, &at, static_cast<LONG>(text.Length()), text.Chars());
}

Text<12> ValueText(float T) {
    if (T >= 10 && T <= 1000000) return IntText(RoundToInt(T), 10);
    if (T >= SmallestFixed && T < 10) return FixedText(T, 10, 2);
    return TrimmedSciText(T, 10);
}

// A curve's points depend on its temperature, the range and the radiance scale, never on the window or the
// device: a repaint, a resize or a print of the same plot takes them from here instead of working out the 201
// radiances again. Keys compare bit for bit, so a kept curve is the one the arithmetic would give.
struct KeptCurve {
    bool used = false;
    double start = 0;
    float span = 0;
    float T = 0;
    float top = 0;
    std::int16_t decades = 0;
    POINTL points[CurvePointCount] = {};

    bool Holds(double s, float sp, float t, float tp, std::int16_t d) const {
        return used && std::memcmp(&start, &s, sizeof s) == 0 && std::memcmp(&span, &sp, sizeof sp) == 0 &&
               std::memcmp(&T, &t, sizeof t) == 0 && std::memcmp(&top, &tp, sizeof tp) == 0 && decades == d;
    }
};

KeptCurve KeptCurves[TempSlots];
int NextKept = 0;

void ComputeCurve(const double& Start, float T) {
    double lambda[CurvePointCount];
    CurveWavelengths(Start, Span, lambda);
    for (int i = 0; i < CurvePointCount; ++i) {
        // The logarithmic axis reads the exact radiance (the lossy one is infinite or far off at long
        // wavelengths of hot curves); the linear axis keeps the plot's own arithmetic.
        if (RadianceDecades > 0) {
            CurvePoints[i] =
                POINTL{AxisLeft + SampleStep * i, FromAxis(LogRadianceHeight(CurveValue(lambda[i], T)))};
            continue;
        }
        double r = 0;
        if (lambda[i] != 0) r = SpectralRadiance(static_cast<double>(lambda[i] * MicronsToMetres), T);
        float q = static_cast<float>(static_cast<Extended>(r) / static_cast<Extended>(RadianceTop));
        std::int32_t height = TruncToInt(static_cast<Extended>(q) * AxisHeight);
        CurvePoints[i] = POINTL{AxisLeft + SampleStep * i, FromAxis(height)};
    }
}

void DrawCurve(const double& Start, float T) {
    KeptCurve* kept = nullptr;
    for (KeptCurve& k : KeptCurves)
        if (k.Holds(Start, Span, T, RadianceTop, RadianceDecades)) kept = &k;
    if (kept) {
        std::memcpy(CurvePoints, kept->points, sizeof CurvePoints);
    } else {
        ComputeCurve(Start, T);
        KeptCurve& k = KeptCurves[NextKept];
        NextKept = (NextKept + 1) % TempSlots;
        k = KeptCurve{true, Start, Span, T, RadianceTop, RadianceDecades, {}};
        std::memcpy(k.points, CurvePoints, sizeof CurvePoints);
    }
    GpiBeginPath(PlotPS, 1);
    GpiMove(PlotPS, &CurvePoints[0]);
    GpiPolyLine(PlotPS, CurvePointCount - 1, &CurvePoints[1]);
    GpiSetLineWidthGeom(PlotPS, CurveStroke);
    GpiEndPath(PlotPS);
    GpiStrokePath(PlotPS, 1, 0);
}

// A short stroke of a curve's colour and width after the legend's value that ends at x on baseline y; the
// legend goes on in black.
void LegendLine(LONG x, LONG y, LONG colour) {
    POINTL from{x + LegendSwatchGap, y + LegendSwatchRise},
        to{x + LegendSwatchGap + LegendSwatchLength, y + LegendSwatchRise};
    GpiSetColor(PlotPS, colour);
    GpiBeginPath(PlotPS, 1);
    GpiMove(PlotPS, &from);
    GpiLine(PlotPS, &to);
    GpiSetLineWidthGeom(PlotPS, CurveStroke);
    GpiEndPath(PlotPS);
    GpiStrokePath(PlotPS, 1, 0);
    GpiSetColor(PlotPS, CLR_BLACK);
}

}  // namespace

void CurveWavelengths(const double& Start, float span, double (&lambda)[CurvePointCount]) {
    const double delta = static_cast<double>(static_cast<Extended>(span) / AxisWidth * SampleStep);
    lambda[0] = Start;
    for (int i = 1; i < CurvePointCount; ++i)
        lambda[i] = static_cast<double>(static_cast<Extended>(lambda[i - 1]) + static_cast<Extended>(delta));
}

Extended CurveValue(double lambda, float T) {
    if (lambda == 0) return 0;
    return TableRadiance(lambda * MicronsToMetres, T);
}

void DrawLegend() {
    Text<19> heading(KelvinTemps[1] == 0 ? "Temperature \xF8K:" : "Temperatures \xF8K:");
    TextAt(LegendX, LegendHeadingY, heading);
    LONG W = AdvanceWidth(heading);
    for (int i = 0; i < TempCount(); ++i) {
        Text<12> value = ValueText(KelvinTemps[i]);
        LONG w = AdvanceWidth(value);
        const LONG y = LegendFirstY - LegendLineStep * (i + 1);
        TextAt(LegendX + W - w, y, value);
        if (ColourCurves) LegendLine(LegendX + W, y, CurveColour(i));
    }
}

void PlotCurve(const double& Start, const double& End, float T) {
    GpiSetColor(PlotPS, CLR_BLACK);
    if (!FrameDrawn) {
        DrawFrame(PlotPS, Start, End);
        // The visible-band markers leave their colour behind.
        GpiSetColor(PlotPS, CLR_BLACK);
        if (TextFits) DrawLegend();
        FrameDrawn = true;
        CurveSlot = 0;
    }
    if (ColourCurves) GpiSetColor(PlotPS, CurveColour(CurveSlot % TempSlots));
    ++CurveSlot;
    DrawCurve(Start, T);
}

void ForgetCurves() {
    for (KeptCurve& k : KeptCurves) k.used = false;
}
