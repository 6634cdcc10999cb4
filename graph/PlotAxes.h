#pragma once
// Where the views put a wavelength and a radiance: the wavelength axis linear or in decades, the radiance
// axis' top from the hottest peak or fitted to the range, and the exact peak of each curve. The frame, the
// curves, the legend and the readout all map through these, so every view reads the same everywhere.

#include <cstdint>

#include "numerics/Extended.h"

// Any view chosen beyond the plain plot (Colour Curves and Logarithmic Radiance included).
bool AnyView();
// A view that draws curves other than the plain plot's 201 samples over a linear wavelength axis.
bool ViewedCurves();

// The wavelength axis of the plot of Start to End (microns): linear from Start, or in decades from the start
// Logarithmic Wavelength gives it.
struct WavelengthAxis {
    bool log = false;
    Extended left = 0, right = 0;  // microns at the axis' two ends
    Extended logLeft = 0, logRight = 0;
    Extended span = 0;  // the linear axis' span, single precision as the frame holds it

    // The wavelength (microns) offset plot units right of the axis' left end, and back.
    Extended WavelengthAt(Extended offset) const;
    Extended OffsetOf(Extended lambda) const;
};
WavelengthAxis AxisOf(const double& Start, const double& End);

// The decade a logarithmic wavelength axis over End starts at when the range starts at 0: the decade at or
// below a quarter of the hottest curve's peak wavelength, and below End in any case.
Extended LogWavelengthStart(const double& End);

// A curve's exact maximum: Planck's law peaks where c2 / (λT) solves x = 5 (1 − e^−x); its radiance there in
// W/m² per metre, from the table's law.
struct Peak {
    Extended lambda;  // microns
    Extended radiance;
};
Peak PlanckPeak(float T);

// The largest and the smallest of the curves' highest values over the axis (W/m² per metre), for Fit
// Radiance to Range; 0 where every curve is 0 there.
void RangeExtremes(const WavelengthAxis& axis, Extended& largest, Extended& smallest);

// The radiance at the top of the axis for this plot: RadianceTop, or with Fit Radiance to Range 1.25 times
// the largest value a curve takes inside the range (RadianceTop where that is no positive single value).
float ViewTop(const WavelengthAxis& axis);
