#include "graph/PlotAxes.h"

#include <algorithm>
#include <cmath>

#include "graph/PlotFrame.h"
#include "graph/PlotGeometry.h"
#include "numerics/DecimalLog.h"
#include "numerics/Radiation.h"
#include "shared/Shared.h"

using namespace plot;

namespace {

// The root of x = 5 (1 − e^−x), to the extended precision's digits.
const Extended WienRoot = 4.96511423174427630369875913132289394L;
const Extended Headroom = 1.25L;
// A logarithmic wavelength axis from 0 starts at the decade at or below a quarter of the hottest peak's
// wavelength: there the curve has risen over three decades of radiance.
const Extended StartBelowPeak = 4;

Extended Radiance(Extended microns, float T) {
    if (!(microns > 0)) return 0;
    return TableRadiance(microns * MicronsToMetres, T);
}

}  // namespace

bool AnyView() { return ColourCurves || LogRadiance || LogWavelength || SmoothCurves || FitRadiance; }

bool ViewedCurves() { return LogWavelength || SmoothCurves || FitRadiance; }

Extended WavelengthAxis::WavelengthAt(Extended offset) const {
    if (!log) return left + offset / AxisWidth * span;
    return Power(10, logLeft + offset / AxisWidth * (logRight - logLeft));
}

Extended WavelengthAxis::OffsetOf(Extended lambda) const {
    if (!log) return (lambda - left) / span * AxisWidth;
    return (Log10(lambda) - logLeft) / (logRight - logLeft) * AxisWidth;
}

Extended LogWavelengthStart(const double& End) {
    Extended hottest = 0;
    for (int i = 0; i < TempCount(); ++i) hottest = std::max(hottest, static_cast<Extended>(KelvinTemps[i]));
    std::int16_t k = 0;
    if (hottest > 0) k = DecimalExponent(PlanckPeak(static_cast<float>(hottest)).lambda / StartBelowPeak);
    // The decade at or below End, one lower where End is a decade itself.
    const Extended end = End;
    std::int16_t belowEnd = DecimalExponent(end);
    if (Pow10(belowEnd) == end) --belowEnd;
    return Pow10(std::min(k, belowEnd));
}

WavelengthAxis AxisOf(const double& Start, const double& End) {
    WavelengthAxis axis;
    axis.right = End;
    axis.left = Start;
    if (!LogWavelength) {
        // The linear axis' span is single precision, as the frame holds it.
        axis.span = SpanOf(Start, End);
        axis.right = static_cast<Extended>(Start) + axis.span;
        return axis;
    }
    axis.log = true;
    if (!(axis.left > 0)) axis.left = LogWavelengthStart(End);
    axis.logLeft = Log10(axis.left);
    axis.logRight = Log10(axis.right);
    return axis;
}

Peak PlanckPeak(float T) {
    const Extended lambda = static_cast<Extended>(SecondRadiationConstant) /
                            (WienRoot * static_cast<Extended>(T)) / MicronsToMetres;
    return Peak{lambda, Radiance(lambda, T)};
}

void RangeExtremes(const WavelengthAxis& axis, Extended& largest, Extended& smallest) {
    largest = 0;
    smallest = 0;
    for (int i = 0; i < TempCount(); ++i) {
        const float T = KelvinTemps[i];
        const Peak peak = PlanckPeak(T);
        // One hump: its highest value in the range is the peak's, or the value at the end nearer it.
        Extended highest = peak.radiance;
        if (peak.lambda < axis.left)
            highest = Radiance(axis.left, T);
        else if (peak.lambda > axis.right)
            highest = Radiance(axis.right, T);
        largest = std::max(largest, highest);
        smallest = i == 0 ? highest : std::min(smallest, highest);
    }
}

float ViewTop(const WavelengthAxis& axis) {
    if (!FitRadiance) return RadianceTop;
    Extended largest = 0, smallest = 0;
    RangeExtremes(axis, largest, smallest);
    const float top = static_cast<float>(Headroom * largest);
    return std::isfinite(top) && top > 0 ? top : RadianceTop;
}
