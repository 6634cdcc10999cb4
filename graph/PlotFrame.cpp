#include "graph/PlotFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graph/LogWavelengthTicks.h"
#include "graph/PlotGeometry.h"
#include "numerics/DecimalLog.h"
#include "numerics/Extended.h"
#include "numerics/NumberText.h"
#include "numerics/Radiation.h"
#include "numerics/Text.h"
#include "shared/Shared.h"

HPS PlotPS = NULLHANDLE;
bool TextFits = false;
float Span = 0;
float PlotTop = 0;
WavelengthAxis PlotAxis;
std::int16_t RadianceDecades = 0;

float SpanOf(const double& Start, const double& End) {
    return static_cast<float>(static_cast<Extended>(End) - static_cast<Extended>(Start));
}

using namespace plot;

namespace {

constexpr LONG PlotFontId = 1;
constexpr FIXED CharBoxSize = MAKEFIXED(CharBox, 0);

// Most wavelength ticks one pass draws. The design's ranges give at most about 31; the cap only ends
// ranges whose running tick value creeps forward in single precision without reaching the end.
constexpr int MaxWavelengthTicks = 1000;

// The most powers of ten a label's multiplier grows by: beyond every single-precision value's.
constexpr std::int16_t MostLabelShift = 90;

// The logarithmic radiance axis: the coolest curve's peak at least one decade above its bottom, and
// never fewer decades than a single curve reads well on nor more than leave room for a label each.
constexpr std::int16_t FewestDecades = 3;
constexpr std::int16_t MostDecades = 20;

// The visible band's lines with Colour Curves: a colour none of the curves has.
constexpr LONG BandColour = CLR_GREEN;

// The visible band's middle, microns.
const Extended BandMiddle = 0.56L;

// The 16-bit part of a 32-bit value, where the design holds a coordinate or label in 16 bits.
std::int16_t Low16(std::int32_t v) { return static_cast<std::int16_t>(v); }

template <std::size_t N>
void TextAt(HPS hps, LONG x, LONG y, const Text<N>& text) {
    POINTL at{x, y};
    GpiCharStringAt(hps, &at, static_cast<LONG>(text.Length()), text.Chars());
}

void SelectPlotFont(HPS hps) {
    FATTRS attrs{};
    attrs.usRecordLength = sizeof(FATTRS);
    std::strcpy(attrs.szFacename, "Helvetica Bold");
    attrs.fsFontUse = FATTR_FONTUSE_OUTLINE | FATTR_FONTUSE_TRANSFORMABLE;
    GpiCreateLogFont(hps, nullptr, PlotFontId, &attrs);
    GpiSetCharSet(hps, PlotFontId);
    SIZEF box{CharBoxSize, CharBoxSize};
    GpiSetCharBox(hps, &box);
}

// The tick step for a span and the exponent k of the logarithmic rule (left alone otherwise).
double WavelengthStep(float span, std::int16_t& k) {
    if (span >= 1 && span <= 20) return 1;
    if (span > 20 && span < 300) return 10;
    // Log10(0) is -infinity, whose 16-bit part is 0: a span of 0 takes the step 1.
    k = Low16(TruncToInt(Log10(static_cast<Extended>(span) / 3)));
    return static_cast<double>(Pow10(k));
}

// Most characters of a wavelength label.
constexpr std::size_t LabelLength = 5;

// The relative rounding of a single-precision value, 2^-23.
const Extended SingleUlp = 1.1920928955078125e-7L;

// The largest whole-number label: five characters.
constexpr std::int32_t LargestLabel = 99999;

// The wavelength label of a tick at value (the tick's wavelength over the title's multiplier, never above
// LargestLabel) whose true labels lie from low to high. A whole number among them keeps the whole-number
// label; else the fewest decimals that come among them, or as many as five characters hold, the last one
// rounded.
Text<LabelLength> WavelengthLabel(Extended value, Extended low, Extended high) {
    auto fits = [&](Extended label) { return label >= low && label <= high; };
    std::int32_t whole = RoundToInt(value);
    Text<LabelLength> label(IntText(whole, 0));
    if (fits(static_cast<Extended>(whole))) return label;
    for (int decimals = 1; decimals < static_cast<int>(LabelLength); ++decimals) {
        Extended scale = Pow10(static_cast<std::int16_t>(decimals));
        std::int32_t scaled = RoundToInt(value * scale);
        String255 digits = IntText(scaled, decimals + 1);  // at least one digit before the full stop
        for (std::size_t i = 0; i < digits.Length() && digits[i] == ' '; ++i) digits[i] = '0';
        if (scaled < 0 || digits.Length() + 1 > LabelLength) break;
        label = Text<LabelLength>(digits.View().substr(0, digits.Length() - decimals));
        label += '.';
        label += digits.View().substr(digits.Length() - decimals);
        if (fits(static_cast<Extended>(scaled) / scale)) break;
    }
    return label;
}

// Where a label starts: a whole number 48 units left of its tick, one with decimals centred on it.
LONG LabelStart(std::int16_t x, const Text<LabelLength>& label) {
    bool whole = label.View().find('.') == std::string_view::npos;
    return whole ? x - WavelengthLabelBack : x - WavelengthLabelBack * static_cast<LONG>(label.Length());
}

std::int16_t DecadesFor(float top) {
    if (!LogRadiance || !std::isfinite(top) || !(top > 0)) return 0;
    // The lowest curve's highest value: the coolest curve's peak, or fitted to the range the smallest of the
    // curves' highest values there.
    Extended lowest = 0;
    if (FitRadiance) {
        Extended largest = 0;
        RangeExtremes(PlotAxis, largest, lowest);
    } else {
        float coolest = KelvinTemps[0];
        for (int i = 1; i < TempCount(); ++i) coolest = std::min(coolest, KelvinTemps[i]);
        lowest = coolest > 0 ? TableRadiance(PeakWavelength(coolest), coolest) : 0;
    }
    const Extended spread = Log10(static_cast<Extended>(top) / lowest);
    if (!std::isfinite(static_cast<double>(spread)) || spread >= MostDecades) return MostDecades;
    const auto decades = static_cast<std::int16_t>(TruncToInt(extended::Trunc(spread) + 2));
    return std::max(decades, FewestDecades);
}

// One tick with a true label ("1E8", per micron) at each power of ten the logarithmic axis spans.
void DrawDecades(HPS hps) {
    for (std::int16_t k = DecimalExponent(PlotTop);; --k) {
        const double decade = static_cast<double>(Pow10(k));
        if (Log10(static_cast<Extended>(decade) / static_cast<Extended>(PlotTop)) + RadianceDecades < 0)
            break;
        const std::int16_t y = Low16(FromAxis(LogRadianceHeight(decade)));
        POINTL from{RadianceTickLeft, y}, to{AxisLeft, y};
        GpiMove(hps, &from);
        GpiLine(hps, &to);
        if (TextFits) {
            Text<8> label("1E");
            label += IntText(k - 6, 0);
            TextAt(hps, RadianceDecadeRight - TextWidth(label.Chars(), static_cast<LONG>(label.Length())),
                   y - RadianceLabelDrop, label);
        }
    }
}

// The two axes, one path stroked wide.
void DrawAxes(HPS hps) {
    POINTL top{AxisLeft, AxisTop}, origin{AxisLeft, AxisBottom}, end{AxisRight, AxisBottom};
    GpiBeginPath(hps, 1);
    GpiMove(hps, &top);
    GpiLine(hps, &origin);
    GpiLine(hps, &end);
    GpiSetLineWidthGeom(hps, AxisStroke);
    GpiEndPath(hps);
    GpiStrokePath(hps, 1, 0);
}

// The radiance title, written upward, with the exponent e of the top; the shift by 6 turns "per metre" into
// "per micron" of wavelength. A top that is not finite has no exponent: the title then shows the program's
// word for it (INF, or NAN). The logarithmic axis' labels carry their own powers of ten. Selects the
// plot's font for all later text.
void DrawRadianceTitle(HPS hps, std::int16_t e) {
    Text<5> exponentText = std::isfinite(PlotTop) ? IntText(e - 6, 0) : FixedText(PlotTop, 0, 0);
    SelectPlotFont(hps);
    Text<40> title(RadianceDecades > 0 ? "Radiance W/m\xFD/\xE6" : "Radiance W/m\xFD/\xE6 *10^");
    if (RadianceDecades == 0) title += exponentText;
    GRADIENTL upward{0, 10}, across{10, 0};
    GpiSetCharAngle(hps, &upward);
    GpiSetCharMode(hps, CM_MODE3);
    TextAt(hps, RadianceTitleX, RadianceTitleY, title);
    GpiSetCharAngle(hps, &across);
}

// One radiance tick per multiple of 10^e up to the top, labelled with its digit; none for a top without a
// leading digit. The logarithmic axis has its decades instead.
void DrawRadianceTicks(HPS hps, std::int16_t e) {
    if (RadianceDecades > 0) {
        DrawDecades(hps);
        return;
    }
    for (std::int16_t n = LeadingDigit(PlotTop); n > 0; --n) {
        float ratio = static_cast<float>(n * Pow10(e) / static_cast<Extended>(PlotTop) * AxisHeight);
        std::int16_t y = Low16(FromAxis(TruncToInt(ratio)));
        POINTL from{RadianceTickLeft, y}, to{AxisLeft, y};
        GpiMove(hps, &from);
        GpiLine(hps, &to);
        if (TextFits) {
            Text<1> digit(IntText(n, 0));
            TextAt(hps, RadianceDigitX, y - RadianceLabelDrop, digit);
        }
    }
}

// A tick and its label at each step from Start up to End. The running value is single precision, so the
// loop ends also where adding the step no longer moves it (a start large against the step), after the first
// tick where the span overflows single precision (every tick would land on the origin), and at
// MaxWavelengthTicks.
// The tick values from Start at each step up to End, in single precision, into v; how many. The running value
// is single precision, so the ticks end also where adding the step no longer moves it (a start large
// against the step), after the first tick where the span overflows single precision (every tick would land
// on the origin), and at MaxWavelengthTicks.
int WavelengthTickValues(const double& Start, const double& End, double step,
                         float (&v)[MaxWavelengthTicks]) {
    int count = 0;
    for (float at = static_cast<float>(Start);
         static_cast<double>(at) <= End && count < MaxWavelengthTicks;) {
        v[count++] = at;
        float next = static_cast<float>(static_cast<Extended>(at) + static_cast<Extended>(step));
        if (next == at || !std::isfinite(Span)) break;
        at = next;
    }
    return count;
}

// The powers of ten the title's multiplier takes beyond the step, so that every label's whole part fits
// five characters: none for every range whose labels stay below 10^5.
std::int16_t LabelShift(const float* v, int count, double step) {
    Extended largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, static_cast<Extended>(v[i]) / static_cast<Extended>(step));
    std::int16_t shift = 0;
    const Extended limit = static_cast<Extended>(LargestLabel) + 0.5L;
    while (shift < MostLabelShift && largest / Pow10(shift) >= limit) ++shift;
    return shift;
}

// A tick and its label at each step from Start up to End; the labels read in the title's multiplier, the
// step times 10^shift.
void DrawWavelengthTicks(HPS hps, const double& Start, const double& End, double step, std::int16_t& shift) {
    float v[MaxWavelengthTicks];
    const int count = WavelengthTickValues(Start, End, step, v);
    shift = LabelShift(v, count, step);
    const Extended multiplier =
        shift == 0 ? static_cast<Extended>(step) : static_cast<Extended>(step) * Pow10(shift);
    // A label states the wavelength at its tick to within one plot unit: from half a unit below the tick's
    // place to a unit above it (the tick stands at the truncated place of its value), give or take a
    // thousandth of a unit and the single-precision rounding of the tick and the span. Where the span is none
    // or beyond single precision, the tick's value to half a unit.
    const Extended unit = static_cast<Extended>(Span) / AxisWidth;
    for (int i = 0; i < count; ++i) {
        const Extended value = static_cast<Extended>(v[i]) / multiplier;
        const Extended slack =
            (unit / 1000 +
             (extended::Abs(static_cast<Extended>(v[i])) + static_cast<Extended>(Start)) * SingleUlp) /
            multiplier;
        Extended low = value - unit / 2 / multiplier, high = value + unit / 2 / multiplier;
        std::int16_t x = AxisLeft;
        if (Span != 0) {
            const std::int32_t offset =
                TruncToInt((static_cast<Extended>(v[i]) - static_cast<Extended>(Start)) /
                           static_cast<Extended>(Span) * AxisWidth);
            x = Low16(FromAxis(offset));
            if (std::isfinite(Span)) {
                const Extended atTick = static_cast<Extended>(Start) + static_cast<Extended>(offset) * unit;
                low = (atTick - unit / 2) / multiplier - slack;
                high = (atTick + unit) / multiplier + slack;
            }
        }
        Text<LabelLength> label = WavelengthLabel(value, low, high);
        DrawLine(x, AxisBottom, x, WavelengthTickBottom);
        if (TextFits) TextAt(hps, LabelStart(x, label), WavelengthLabelY, label);
    }
}

// The wavelength title with the labels' multiplier: none for the step 1, the step itself from 10 to 1000,
// else a power of ten (k, of the logarithmic rule). Where the labels needed a larger multiplier (shift
// powers of ten more), the power of ten it is, in the same forms.
void DrawWavelengthTitle(HPS hps, double step, std::int16_t k, std::int16_t shift) {
    Text<40> title("Wavelength Microns");
    if (shift != 0) {
        const std::int16_t power = static_cast<std::int16_t>((step == 1 ? 0 : step == 10 ? 1 : k) + shift);
        if (power >= 1 && power <= 3) {
            title += " *";
            title += IntText(TruncToInt(Pow10(power)), 0);
        } else if (power != 0) {
            title += " *1.E";
            title += IntText(power, 0);
        }
    } else if (step != 1) {
        if (step >= 10 && step <= 1000) {
            title += " *";
            title += IntText(TruncToInt(step), 0);
        } else {
            title += " *1.E";
            title += IntText(k, 0);
        }
    }
    TextAt(hps, WavelengthTitleX, WavelengthTitleY, title);
}

// The logarithmic wavelength axis: its ticks, labelled ones as long as the linear axis' with the label
// centred under the tick, the others half as long.
void DrawWavelengthDecades(HPS hps) {
    for (const LogTick& tick : LogWavelengthTicks(PlotAxis)) {
        DrawLine(tick.x, AxisBottom, tick.x,
                 tick.labelled ? WavelengthTickBottom : AxisBottom - MinorTickLength);
        if (tick.labelled && TextFits)
            TextAt(hps, tick.x - tick.labelWidth / 2, WavelengthLabelY, tick.label);
    }
}

// The visible band's lines: their colours (blue, red, green) and places, how many.
int BandLines(const double& Start, const double& End, LONG (&colours)[3], std::int16_t (&xs)[3]) {
    const Extended edges[3] = {VioletEdge, RedEdge, BandMiddle};
    const LONG plain[3] = {CLR_BLUE, CLR_RED, CLR_GREEN};
    int count = 0;
    if (PlotAxis.log) {
        // Decades have room for the band wherever it lies inside the axis.
        if (PlotAxis.left < VioletEdge && PlotAxis.right > RedEdge) count = 3;
    } else if (Start < VioletEdge && End > RedEdge && Span < 60) {
        // The edges where the range spans the band and is narrow enough to show it, its middle where the
        // range is narrower still.
        count = Span <= 5 ? 3 : 2;
    }
    for (int i = 0; i < count; ++i) {
        // With Colour Curves blue and red are curves' colours: the band then has one of its own.
        colours[i] = ColourCurves ? BandColour : plain[i];
        const Extended offset = PlotAxis.log ? PlotAxis.OffsetOf(edges[i])
                                             : (edges[i] - static_cast<Extended>(Start)) /
                                                   static_cast<Extended>(Span) * AxisWidth;
        xs[i] = Low16(FromAxis(RoundToInt(offset)));
    }
    return count;
}

void DrawVisibleBand(HPS hps, const double& Start, const double& End) {
    LONG colours[3];
    std::int16_t xs[3];
    for (int i = 0, count = BandLines(Start, End, colours, xs); i < count; ++i) {
        GpiSetColor(hps, colours[i]);
        DrawLine(xs[i], MarkerBottom, xs[i], MarkerTop);
    }
}

}  // namespace

std::int32_t LogRadianceHeight(Extended r) {
    if (RadianceDecades <= 0) return 0;
    return std::min<std::int32_t>(TruncToInt(RadianceHeight(r)), plot::AxisHeight);
}

Extended RadianceHeight(Extended r) {
    if (!(r > 0)) return 0;
    if (RadianceDecades <= 0) return r / static_cast<Extended>(PlotTop) * plot::AxisHeight;
    if (!std::isfinite(extended::Native(r))) return plot::AxisHeight;
    const Extended up = Log10(r / static_cast<Extended>(PlotTop)) + RadianceDecades;
    if (!(up > 0)) return 0;
    return std::min(up / RadianceDecades * plot::AxisHeight, static_cast<Extended>(plot::AxisHeight));
}

std::vector<std::vector<POINTL>> BandLinePoints(const double& Start, const double& End) {
    LONG colours[3];
    std::int16_t xs[3];
    std::vector<std::vector<POINTL>> lines;
    for (int i = 0, count = BandLines(Start, End, colours, xs); i < count; ++i)
        lines.push_back({POINTL{xs[i], MarkerBottom}, POINTL{xs[i], MarkerTop}});
    return lines;
}

LONG TextWidth(PCSZ text, LONG length) {
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(PlotPS, length, text, TXTBOX_COUNT, box);
    return box[TXTBOX_CONCAT].x;
}

void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    POINTL from{x1, y1}, to{x2, y2};
    GpiMove(PlotPS, &from);
    GpiLine(PlotPS, &to);
}

void DrawFrame(HPS hps, const double& Start, const double& End) {
    PlotPS = hps;
    PlotAxis = AxisOf(Start, End);
    PlotTop = ViewTop(PlotAxis);
    DrawAxes(hps);
    const std::int16_t e = DecimalExponent(PlotTop);
    RadianceDecades = DecadesFor(PlotTop);
    // Text only where the window is large enough to read it.
    TextFits = static_cast<std::int32_t>(ClientWidth) * static_cast<std::int32_t>(ClientHeight) > TextPels;
    if (TextFits) DrawRadianceTitle(hps, e);
    DrawRadianceTicks(hps, e);
    Span = SpanOf(Start, End);
    std::int16_t k = 0;
    const double step = WavelengthStep(Span, k);
    std::int16_t shift = 0;
    if (PlotAxis.log)
        DrawWavelengthDecades(hps);
    else
        DrawWavelengthTicks(hps, Start, End, step, shift);
    // The decades' labels carry their own powers of ten.
    if (TextFits) DrawWavelengthTitle(hps, PlotAxis.log ? 1 : step, k, shift);
    // Thin lines from here on.
    GpiSetLineWidth(hps, LINEWIDTH_NORMAL);
    DrawVisibleBand(hps, Start, End);
}
