/*
 * Takes the plot range from a console line, orders the temperatures, scales the radiance axis and
 * shows the plot until its wait for a key ends. Results pass through shared globals, and MinTemp
 * and MaxTemp must be set beforehand. The export calls the same range, scaling and preparation
 * functions without the prompts or the display.
 */
#include "app/RangeDialog.h"

#include <cmath>

#include "app/Program.h"
#include "app/WindowProc.h"
#include "console/Console.h"
#include "console/LineInput.h"
#include "numerics/DecimalLog.h"
#include "numerics/Extended.h"
#include "numerics/NumberText.h"
#include "numerics/Radiation.h"
#include "shared/Shared.h"

STRING80 RangeLine;
LONG SavedConsoleState = 0;

namespace {

const Extended DefaultScaleExponent = 4.3L;
const Extended DefaultScaleBase = 10.0L;
// Leaves the hottest curve's peak at 1/1.25, or 80 percent, of the axis height.
const Extended Headroom = 1.25L;

// The ranges read in this run, for Up and Down at the range prompt.
LineHistory RangeLines;

void EnterRange() {
    WriteLine("");
    WriteLine("Enter beginning and ending wavelength (microns) for plot range.");
    WriteLine("  Use blank line for a default scale.");
    for (;;) {
        String255 line;
        ReadLine(line, &RangeLines);
        if (TakeRange(line)) return;
    }
}

// Runs its own message loop, which ends once a dispatched message has led to AwaitingKey being
// cleared.
void ShowPlot() {
    TextMode = false;
    Printing = false;
    EnablePrintItems(true);
    SavedConsoleState = GpiSavePS(ClientPS);
    GpiSetBackColor(ClientPS, CLR_WHITE);
    // Must be set before the paint and the loop, which would otherwise stop after its first
    // message.
    AwaitingKey = true;
    WinSendMsg(ClientWindow, WM_PAINT, MPVOID(), MPVOID());
    for (;;) {
        if (!WinGetMsg(AnchorBlock, &QueueMessage, NULLHANDLE, 0, 0)) Shutdown();
        WinDispatchMsg(AnchorBlock, &QueueMessage);
        if (!AwaitingKey) break;
    }
    // The display has ended: its readout goes with it.
    WinShowTip(ClientWindow, nullptr, nullptr);
    GpiRestorePS(ClientPS, SavedConsoleState);
    EnablePrintItems(false);
}

}  // namespace

// RangeStart and RangeEnd are overwritten even when the line is refused, so they hold a usable
// range only after true.
bool TakeRange(const String255& line) {
    RangeLine = TrimSpaces(line);
    if (RangeLine.Empty()) {
        RangeStart = 0;
        // This is 10^4.3 / MinTemp, about 19953 / MinTemp: 300 K gives 66.5 microns, nearly seven
        // times that curve's peak wavelength.
        RangeEnd = static_cast<double>(Power(DefaultScaleBase, DefaultScaleExponent - Log10(MinTemp)));
    } else {
        bool ok = false;
        RangeStart = NextNumber(RangeLine, ok);
        RangeEnd = NextNumber(RangeLine, ok);
    }
    // One number alone is the end of the range.
    if (RangeEnd == 0 && RangeStart > 0) {
        RangeEnd = RangeStart;
        RangeStart = 0;
    }
    // A start of 0 is valid, as the default range and a single number both use it; equal ends are
    // refused.
    if (RangeStart >= 0 && RangeEnd > RangeStart) return true;
    WriteLine("Wavelengths must be > 0 and ending wavelength");
    WriteLine("  must be greater than beginning.");
    return false;
}

// Bubble sort, hottest first. If a pass exchanges only the first pair, all later pairs were
// already in order and the list is done: 300, 500, 200 becomes 500, 300, 200 without another pass.
void SortTemps(std::int16_t count) {
    for (;;) {
        int exchanged = 0;
        bool firstOnly = true;
        for (int i = 0; i + 1 < count; ++i) {
            if (KelvinTemps[i] < KelvinTemps[i + 1]) {
                float t = KelvinTemps[i];
                KelvinTemps[i] = KelvinTemps[i + 1];
                KelvinTemps[i + 1] = t;
                ++exchanged;
                if (i != 0) firstOnly = false;
            }
        }
        if (exchanged == 0 || firstOnly) return;
    }
}

namespace {

// The peak grows with the fifth power of the temperature, so the narrowing to float sets the limit
// that PlotScales tests.
float RadianceTopFor(float hottest) {
    return static_cast<float>(Headroom * SpectralRadiance(PeakWavelength(hottest), hottest));
}

}  // namespace

const char* const PlotScaleLimit = "Temperatures above 4.6E8\xF8 cannot be plotted.";

void PreparePlot() {
    SortTemps(TempSlots);
    RadianceTop = RadianceTopFor(MaxTemp);
}

bool PlotScales() { return std::isfinite(RadianceTopFor(MaxTemp)); }

void EnterRangeAndShowPlot() {
    EnterRange();
    PreparePlot();
    WriteLine("Press Enter to continue...");
    String255 line;
    // Read without RangeLines, so this Enter does not join the ranges offered by Up and Down.
    ReadLine(line);
    ShowPlot();
}
