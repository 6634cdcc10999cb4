#include "graph/Curves.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graph/LegendPlace.h"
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

// Smooth Curves: a first point every 125 plot units, and never more than 4000 points a curve.
constexpr std::int32_t SmoothGrid = 125;
constexpr int MostSmoothPoints = 4000;
// A tiny target still gets a curve within a hundred plot units.
constexpr double MostSmoothTolerance = 100;
// The large-print enlargement, 90000 / 65536.
constexpr double LargeScaleValue = 90000.0 / 65536.0;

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

// A curve's points depend on its temperature, the range, the views and the radiance scale (and with Smooth
// Curves the target's pel), never otherwise on the window or the device: a repaint, a resize or a print of
// the same plot takes them from here instead of working out the radiances again. Keys compare bit for bit,
// so a kept curve is the one the arithmetic would give.
struct CurveKey {
    double start = 0;
    float span = 0;
    float T = 0;
    float top = 0;
    std::int16_t decades = 0;
    unsigned views = 0;               // Logarithmic Wavelength, Smooth Curves, Fit Radiance to Range
    long double left = 0, right = 0;  // by value: a long double's padding holds no value
    double tolerance = 0;

    bool operator==(const CurveKey& k) const {
        auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return same(start, k.start) && same(span, k.span) && same(T, k.T) && same(top, k.top) &&
               decades == k.decades && views == k.views && left == k.left && right == k.right &&
               same(tolerance, k.tolerance);
    }
};

struct KeptCurve {
    bool used = false;
    CurveKey key;
    std::vector<POINTL> points;
};

KeptCurve KeptCurves[TempSlots];
int NextKept = 0;

// With Smooth Curves, how far (plot units, up the radiance axis) a curve's line may leave the curve between
// its points: half a pel of the target, less the half unit its points are rounded by; 0 otherwise.
double SmoothTolerance = 0;

CurveKey KeyOf(const double& Start, float T) {
    CurveKey k;
    k.start = Start;
    k.span = Span;
    k.T = T;
    k.top = PlotTop;
    k.decades = RadianceDecades;
    k.views = (LogWavelength ? 1u : 0u) | (SmoothCurves ? 2u : 0u) | (FitRadiance ? 4u : 0u);
    k.left = static_cast<long double>(extended::Native(PlotAxis.left));
    k.right = static_cast<long double>(extended::Native(PlotAxis.right));
    k.tolerance = SmoothTolerance;
    return k;
}

// The plain plot's 201 points, the logarithmic radiance axis' too.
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
        float q = static_cast<float>(static_cast<Extended>(r) / static_cast<Extended>(PlotTop));
        std::int32_t height = TruncToInt(static_cast<Extended>(q) * AxisHeight);
        CurvePoints[i] = POINTL{AxisLeft + SampleStep * i, FromAxis(height)};
    }
}

// The height of T's curve offset plot units along the wavelength axis, from the exact radiance.
Extended HeightAt(Extended offset, float T) {
    const Extended lambda = PlotAxis.WavelengthAt(offset);
    return RadianceHeight(lambda > 0 ? TableRadiance(lambda * MicronsToMetres, T) : 0);
}

POINTL PointAt(std::int32_t offset, Extended height) {
    return POINTL{FromAxis(offset), FromAxis(RoundToInt(height))};
}

// Where T's curve peaks inside the axis: its offset, rounded to a whole plot unit, and its height there;
// false where the peak lies outside.
bool PeakPoint(float T, std::int32_t& offset, Extended& height) {
    const Peak peak = PlanckPeak(T);
    const Extended at = PlotAxis.OffsetOf(peak.lambda);
    if (!(at > 0 && at < AxisWidth)) return false;
    offset = RoundToInt(at);
    height = RadianceHeight(peak.radiance);
    return true;
}

// Points that round to the peak's height lie lower than it in truth: a unit below it, so that the curve's
// highest point is its peak.
void YieldToPeak(std::vector<POINTL>& points, std::size_t peak) {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (i != peak && points[i].y >= points[peak].y) points[i].y = points[peak].y - 1;
}

// The curve in a view, through 201 samples evenly across the axis (in log λ on the logarithmic wavelength
// axis), from the exact radiance, and through its peak where that lies between two samples.
std::vector<POINTL> SampledCurve(const double& Start, float T) {
    std::vector<POINTL> points(CurvePointCount);
    double lambda[CurvePointCount];
    ViewWavelengths(Start, Span, PlotAxis, lambda);
    for (int i = 0; i < CurvePointCount; ++i)
        points[i] =
            POINTL{AxisLeft + SampleStep * i, FromAxis(TruncToInt(RadianceHeight(CurveValue(lambda[i], T))))};
    std::int32_t offset = 0;
    Extended height = 0;
    if (PeakPoint(T, offset, height)) {
        const std::size_t at =
            static_cast<std::size_t>(offset / SampleStep) + (offset % SampleStep != 0 ? 1 : 0);
        const POINTL peak = PointAt(offset, height);
        if (offset % SampleStep != 0)
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), peak);
        else
            points[at] = peak;
        YieldToPeak(points, at);
    }
    return points;
}

// Smooth Curves: points at whole plot units, a coarse grid and the peak first; a piece between two points is
// halved until the curve at its quarters lies within the tolerance of the line, or the curve has
// MostSmoothPoints.
std::vector<POINTL> SmoothCurve(float T) {
    struct Sample {
        std::int32_t offset;
        Extended height;
    };
    std::vector<Sample> grid;
    for (std::int32_t offset = 0; offset <= AxisWidth; offset += SmoothGrid)
        grid.push_back({offset, HeightAt(offset, T)});
    std::int32_t at = 0;
    Extended peakHeight = 0;
    const bool hasPeak = PeakPoint(T, at, peakHeight);
    if (hasPeak) {
        auto it = std::lower_bound(grid.begin(), grid.end(), at,
                                   [](const Sample& s, std::int32_t o) { return s.offset < o; });
        const Sample top{at, peakHeight};
        if (it != grid.end() && it->offset == at)
            *it = top;
        else
            grid.insert(it, top);
    }
    std::vector<POINTL> points;
    points.reserve(grid.size() * 4);
    // A point that rounds to the peak's height is drawn a unit under it (YieldToPeak), up to a unit and a
    // half from the curve instead of half a unit: a piece ending at one keeps that unit more in hand.
    const std::int32_t peakLevel = hasPeak ? RoundToInt(peakHeight) : 0;
    const auto yields = [&](const Sample& s) {
        return hasPeak && s.offset != at && RoundToInt(s.height) >= peakLevel;
    };
    auto refine = [&](auto& self, const Sample& a, const Sample& b) -> void {
        const std::int32_t width = b.offset - a.offset;
        if (width >= 2 && static_cast<int>(points.size() + grid.size()) < MostSmoothPoints) {
            const Extended tolerance = SmoothTolerance - (yields(a) || yields(b) ? 1 : 0);
            const std::int32_t mid = a.offset + width / 2;
            const Sample middle{mid, HeightAt(mid, T)};
            // The line against the curve at its quarters, and on a short piece at every half unit.
            bool close = true;
            const int parts = width <= 8 ? 2 * width : 4;
            for (int q = 1; q < parts && close; ++q) {
                const Extended at =
                    static_cast<Extended>(a.offset) + static_cast<Extended>(width) * q / parts;
                const Extended h = 2 * q == parts && width % 2 == 0 ? middle.height : HeightAt(at, T);
                const Extended line = a.height + (b.height - a.height) * q / parts;
                if (extended::Abs(h - line) > tolerance) close = false;
            }
            if (!close) {
                self(self, a, middle);
                self(self, middle, b);
                return;
            }
        }
        points.push_back(PointAt(b.offset, b.height));
    };
    points.push_back(PointAt(grid.front().offset, grid.front().height));
    for (std::size_t i = 1; i < grid.size(); ++i) refine(refine, grid[i - 1], grid[i]);
    if (hasPeak)
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].x == FromAxis(at)) YieldToPeak(points, i);
    return points;
}

void DrawPoints(const std::vector<POINTL>& points) {
    GpiBeginPath(PlotPS, 1);
    GpiMove(PlotPS, &points[0]);
    GpiPolyLine(PlotPS, static_cast<LONG>(points.size() - 1), &points[1]);
    GpiSetLineWidthGeom(PlotPS, CurveStroke);
    GpiEndPath(PlotPS);
    GpiStrokePath(PlotPS, 1, 0);
}

// The points of T's curve in this pass: kept, or worked out and kept.
const std::vector<POINTL>& CurveOf(const double& Start, float T) {
    const CurveKey key = KeyOf(Start, T);
    for (KeptCurve& k : KeptCurves)
        if (k.used && k.key == key) return k.points;
    KeptCurve& k = KeptCurves[NextKept];
    NextKept = (NextKept + 1) % TempSlots;
    k.used = true;
    k.key = key;
    if (SmoothCurves) {
        k.points = SmoothCurve(T);
    } else if (ViewedCurves()) {
        k.points = SampledCurve(Start, T);
    } else {
        ComputeCurve(Start, T);
        k.points.assign(CurvePoints, CurvePoints + CurvePointCount);
    }
    return k.points;
}

void DrawCurve(const double& Start, float T) {
    const std::vector<POINTL>& points = CurveOf(Start, T);
    if (points.size() == CurvePointCount) std::copy(points.begin(), points.end(), CurvePoints);
    DrawPoints(points);
}

// Half a pel of the target, in plot units up the radiance axis, less the half unit a point is rounded by (a
// quarter unit at least): the page spans the client size in device units, each of the device's own pels
// (GpiQueryDevicePels) or finer, and large print enlarges the plot by s, its radiance axis across the page.
double HalfPel() {
    FIXED pels = MAKEFIXED(1, 0);
    GpiQueryDevicePels(PlotPS, &pels);
    const double perUnit = pels > 0 ? pels / 65536.0 : 1;
    const bool large = Printing && LargePrint;
    const double across = large ? static_cast<double>(ClientWidth) / PageWidth * LargeScaleValue
                                : static_cast<double>(ClientHeight) / PageHeight;
    const double pelsPerPlotUnit = across * perUnit;
    if (!(pelsPerPlotUnit > 0)) return MostSmoothTolerance;
    return std::clamp(0.5 / pelsPerPlotUnit - 0.5, 0.25, static_cast<double>(MostSmoothTolerance));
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

// The legend with its heading starting at heading: the plain plot's layout, moved.
void DrawLegendAt(POINTL heading) {
    Text<19> title(KelvinTemps[1] == 0 ? "Temperature \xF8K:" : "Temperatures \xF8K:");
    TextAt(heading.x, heading.y, title);
    LONG W = AdvanceWidth(title);
    for (int i = 0; i < TempCount(); ++i) {
        Text<12> value = ValueText(KelvinTemps[i]);
        LONG w = AdvanceWidth(value);
        const LONG y = heading.y - (LegendHeadingY - LegendFirstY) - LegendLineStep * (i + 1);
        TextAt(heading.x + W - w, y, value);
        if (ColourCurves) LegendLine(heading.x + W, y, CurveColour(i));
    }
}

// How far the legend reaches around its heading's start: its texts' boxes (and colour strokes).
LegendExtent ExtentOfLegend() {
    Text<19> title(KelvinTemps[1] == 0 ? "Temperature \xF8K:" : "Temperatures \xF8K:");
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(PlotPS, static_cast<LONG>(title.Length()), title.Chars(), TXTBOX_COUNT, box);
    const LONG W = box[TXTBOX_CONCAT].x, ascent = box[TXTBOX_TOPLEFT].y, descent = -box[TXTBOX_BOTTOMLEFT].y;
    LegendExtent e{0, 0, W, ascent};
    for (int i = 0; i < TempCount(); ++i) {
        Text<12> value = ValueText(KelvinTemps[i]);
        e.left = std::max(e.left, AdvanceWidth(value) - W);
    }
    if (ColourCurves) e.right = W + LegendSwatchGap + LegendSwatchLength + CurveStroke / 2;
    e.down = (LegendHeadingY - LegendFirstY) + LegendLineStep * TempCount() + descent;
    return e;
}

// The legend above the plot area: the heading, then the values in rows of LegendAboveColumns, each right
// aligned in its column (with Colour Curves followed by its stroke).
void DrawLegendAbove() {
    Text<19> title(KelvinTemps[1] == 0 ? "Temperature \xF8K:" : "Temperatures \xF8K:");
    TextAt(AxisLeft, LegendAboveHeadingY, title);
    LONG widest = 0;
    for (int i = 0; i < TempCount(); ++i) widest = std::max(widest, AdvanceWidth(ValueText(KelvinTemps[i])));
    const LONG column = widest + LegendAboveGap + (ColourCurves ? LegendSwatchGap + LegendSwatchLength : 0);
    for (int i = 0; i < TempCount(); ++i) {
        Text<12> value = ValueText(KelvinTemps[i]);
        const LONG right = AxisLeft + column * (i % LegendAboveColumns) + widest;
        const LONG y = LegendAboveHeadingY - LegendLineStep * (1 + i / LegendAboveColumns);
        TextAt(right - AdvanceWidth(value), y, value);
        if (ColourCurves) LegendLine(right, y, CurveColour(i));
    }
}

// Every curve of the pass worked out first (and kept for the drawing), then the legend drawn clear of them.
void DrawClearLegend(const double& Start, const double& End) {
    std::vector<const std::vector<POINTL>*> curves;
    std::vector<std::vector<POINTL>> copies;
    copies.reserve(TempSlots);
    for (int i = 0; i < TempCount(); ++i) {
        copies.push_back(CurveOf(Start, KelvinTemps[i]));
        curves.push_back(&copies.back());
    }
    // The band's lines are not to cross it either.
    const auto band = BandLinePoints(Start, End);
    for (const auto& line : band) curves.push_back(&line);
    POINTL at{};
    if (PlaceLegend(ExtentOfLegend(), curves, at))
        DrawLegendAt(at);
    else
        DrawLegendAbove();
}

}  // namespace

void ViewWavelengths(const double& Start, float span, const WavelengthAxis& axis,
                     double (&lambda)[CurvePointCount]) {
    if (!axis.log) return CurveWavelengths(Start, span, lambda);
    for (int i = 0; i < CurvePointCount; ++i)
        lambda[i] = static_cast<double>(axis.WavelengthAt(static_cast<Extended>(SampleStep * i)));
}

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

void DrawLegend() { DrawLegendAt(POINTL{LegendX, LegendHeadingY}); }

void PlotCurve(const double& Start, const double& End, float T) {
    GpiSetColor(PlotPS, CLR_BLACK);
    if (!FrameDrawn) {
        DrawFrame(PlotPS, Start, End);
        // The visible-band markers leave their colour behind.
        GpiSetColor(PlotPS, CLR_BLACK);
        SmoothTolerance = SmoothCurves ? HalfPel() : 0;
        if (TextFits) {
            if (AnyView())
                DrawClearLegend(Start, End);
            else
                DrawLegend();
        }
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
