#include "graph/Readout.h"

#include <algorithm>
#include <cmath>

#include "graph/PlotAxes.h"
#include "graph/PlotFrame.h"
#include "graph/PlotGeometry.h"
#include "numerics/DecimalLog.h"
#include "numerics/Extended.h"
#include "numerics/NumberText.h"
#include "numerics/Radiation.h"
#include "shared/Shared.h"

using namespace plot;

namespace {

// The radiance is per metre of wavelength; the readout gives it per micron.
const Extended PerMetreToPerMicron = 1e-6L;

const Extended Ln10 = 2.30258509299404568401799145468436421L;

// Decimals of a wavelength: a tenth of a pel, and at least four significant digits.
constexpr int MostDecimals = 18;

std::string Trimmed(const String255& text) {
    std::string s(text.View());
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

Extended ReadBack(const String255& text) {
    int errorPosition = 0;
    return ParseReal(Trimmed(text), errorPosition);
}

// A temperature with the fewest decimals that read back as the value held, so a typed 100C reads 373.15.
std::string TemperatureText(float T) {
    String255 text;
    for (int decimals = 0; decimals <= MostDecimals; ++decimals) {
        text = FixedText(T, 0, decimals);
        if (static_cast<float>(ReadBack(text)) == T) break;
    }
    return Trimmed(text);
}

}  // namespace

bool PlotReadout(std::int16_t x, std::int16_t y, std::string& text) {
    if (ClientWidth <= 0 || ClientHeight <= 0) return false;
    // The pel in plot units: the page spans the client area in each direction.
    const Extended X = static_cast<Extended>(x) * PageWidth / static_cast<Extended>(ClientWidth);
    const Extended Y = static_cast<Extended>(y) * PageHeight / static_cast<Extended>(ClientHeight);
    if (X < AxisLeft || X > AxisRight || Y < AxisBottom || Y > AxisTop) return false;

    // The wavelength axis as the frame and the curves map it: linear from Start with the span in single
    // precision, or in decades. A pel spans the wavelengths of its plot units there.
    const WavelengthAxis axis = AxisOf(RangeStart, RangeEnd);
    const Extended lambda = axis.WavelengthAt(X - AxisLeft);
    const Extended unitsPerPel = static_cast<Extended>(PageWidth) / static_cast<Extended>(ClientWidth);
    const Extended pel = axis.log ? lambda * Ln10 * (axis.logRight - axis.logLeft) / AxisWidth * unitsPerPel
                                  : (axis.right - axis.left) / AxisWidth * unitsPerPel;
    if (!std::isfinite(static_cast<double>(lambda)) || !(pel > 0)) return false;
    int decimals = 1 - DecimalExponent(pel);
    if (lambda > 0) decimals = std::max(decimals, 3 - DecimalExponent(lambda));
    const String255 lambdaText = FixedText(lambda, 0, std::clamp(decimals, 0, MostDecimals));
    // The radiances are those of the wavelength as written, so that the lines agree with each other.
    const Extended shown = ReadBack(lambdaText);

    text = "Wavelength " + Trimmed(lambdaText) + " \xE6m";
    float temps[TempSlots];
    const int count = TempCount();
    std::copy(KelvinTemps, KelvinTemps + count, temps);
    // Hottest first; a temperature that is no number (none the dialogue lets through) last.
    std::stable_sort(temps, temps + count,
                     [](float a, float b) { return a > b || (!std::isnan(a) && std::isnan(b)); });
    for (int i = 0; i < count; ++i) {
        // The exact radiance, as the table gives it: the plot's own lossy arithmetic parts from Planck's law
        // at long wavelengths of hot curves.
        Extended radiance = 0;
        if (shown > 0) radiance = TableRadiance(shown * MicronsToMetres, temps[i]) * PerMetreToPerMicron;
        text += '\n';
        text += TemperatureText(temps[i]);
        text += " K: ";
        text += Trimmed(SciText(radiance, 13));
        text += " W/m\xFD/\xE6m";
    }
    return true;
}
