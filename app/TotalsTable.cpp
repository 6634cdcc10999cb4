/*
 * Works out the figures for the plotted temperatures and lays them out as CSV or as text for a
 * message box. Both layouts go through ForEachTemperature, which hands them one Totals at a time
 * from TotalsOf, so they start from the same values. The figures stay in SI units until a layout
 * shifts their decimal exponent, and they depend on KelvinTemps and the current RangeStart and
 * RangeEnd.
 */
#include "app/TotalsTable.h"

#include <cstdio>

#include "graph/PlotFrame.h"
#include "graph/PlotGeometry.h"
#include "numerics/Colour.h"
#include "numerics/Extended.h"
#include "numerics/NumberText.h"
#include "numerics/Radiation.h"
#include "numerics/Totals.h"
#include "shared/Shared.h"

namespace {

// Metres shown in microns, W/m² per metre in W/m² per micron, a fraction in %: the decimal exponent
// moves, so the digits stay the computed ones.
constexpr int MicronShift = 6, PerMicronShift = -6, PercentShift = 2;

// Peak is in metres, and Visible and Range are fractions of 1. Xy and Rgb are worked out only when
// Coloured is true, so test it before using them.
struct Totals {
    float T;
    Extended Exitance, Peak, PeakExitance, Visible, Range;
    bool Coloured;
    Chromaticity Xy;
    SrgbColour Rgb;
};

Totals TotalsOf(float T) {
    Totals t{};
    t.T = T;
    t.Exitance = TotalExitance(T);
    t.Peak = PeakWavelengthExact(T);
    t.PeakExitance = TableRadiance(t.Peak, T);
    // The band edges are held in microns, hence the factor to metres.
    t.Visible = BandFraction(VioletEdge * plot::MicronsToMetres, RedEdge * plot::MicronsToMetres, T);
    t.Range = BandFraction(RangeStart * plot::MicronsToMetres, RangeEnd * plot::MicronsToMetres, T);
    t.Coloured = T >= LowestColouredTemperature;
    if (t.Coloured) {
        const Tristimulus xyz = BlackbodyTristimulus(T);
        t.Xy = ChromaticityOf(xyz);
        t.Rgb = SrgbOf(xyz);
    }
    return t;
}

// The eight bytes hold '#', six digits and the closing zero, which is enough while each channel is
// at most 255: 255, 128, 0 gives #ff8000.
std::string Hex(const SrgbColour& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.Red, c.Green, c.Blue);
    return text;
}

template <class Row>
void ForEachTemperature(Row row) {
    for (int i = 0; i < plot::TempCount(); ++i) row(TotalsOf(KelvinTemps[i]));
}

}  // namespace

std::string TotalsCsv() {
    std::string csv =
        "temperature_K,exitance_W_m2,peak_um,peak_W_m2_um,visible_fraction,range_fraction,cie_x,cie_y,srgb\n";
    ForEachTemperature([&](const Totals& t) {
        csv += TableNumber(t.T) + ',' + TableNumber(t.Exitance) + ',' + TableNumber(t.Peak, MicronShift) +
               ',' + TableNumber(t.PeakExitance, PerMicronShift) + ',' + TableNumber(t.Visible) + ',' +
               TableNumber(t.Range) + ',';
        // The row already ends in a comma here, so two more leave the last three of the nine
        // columns empty and the column count unchanged.
        if (t.Coloured)
            csv += TableNumber(t.Xy.x) + ',' + TableNumber(t.Xy.y) + ',' + Hex(t.Rgb);
        else
            csv += ",,";
        csv += '\n';
    });
    return csv;
}

std::string TotalsText() {
    // Code page 437: ² 0xFD, µ 0xE6, and 0xC4, a horizontal stroke, for a colour not given.
    const std::string squared = "\xFD", micron = " \xE6m", none = "\xC4";
    // The bands' edges without the zeros that end their decimals.
    auto edge = [](Extended x) {
        std::string text = ReadableNumber(x);
        // Zeros are cut only behind a decimal point and without an exponent: 0.380000 becomes 0.38
        // and 10.0000 becomes 10, while 100 or 1.5E10 keep zeros that count.
        if (text.find('.') != std::string::npos && text.find('E') == std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.') text.pop_back();
        }
        return text;
    };
    std::string text = "Visible band " + edge(VioletEdge) + " to " + edge(RedEdge) + micron + "; range " +
                       edge(RangeStart) + " to " + edge(RangeEnd) + micron + ".\n";
    // A block a temperature: its colour beside it, then its totals indented below.
    ForEachTemperature([&](const Totals& t) {
        // The leading line break gives a blank line after the bands, but between blocks just a new
        // line, as a block ends without one.
        text += "\n" + ReadableNumber(t.T) + " K: ";
        if (t.Coloured)
            text += "sRGB " + Hex(t.Rgb) + ", x " + ReadableNumber(t.Xy.x) + ", y " + ReadableNumber(t.Xy.y);
        else
            text += "sRGB " + none + ", x " + none + ", y " + none;
        text += "\n    total " + ReadableNumber(t.Exitance) + " W/m" + squared + "; visible " +
                ReadableNumber(t.Visible, PercentShift) + " %, range " +
                ReadableNumber(t.Range, PercentShift) + " %";
        text += "\n    peak " + ReadableNumber(t.Peak, MicronShift) + micron + ", " +
                ReadableNumber(t.PeakExitance, PerMicronShift) + " W/m" + squared + " per" + micron;
    });
    return text;
}
