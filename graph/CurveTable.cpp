#include "graph/CurveTable.h"

#include <charconv>

#include "graph/Curves.h"
#include "graph/PlotFrame.h"
#include "graph/PlotGeometry.h"
#include "numerics/Extended.h"
#include "numerics/NumberText.h"
#include "shared/Shared.h"

namespace {

// W/m² per metre to W/m² per micron: the decimal exponent moves, so the digits stay the program's own.
constexpr int PerMicronShift = -6;

// A temperature's exact decimal value: every single-precision value has a finite one.
std::string ExactText(float T) {
    char text[160];
    auto end = std::to_chars(text, text + sizeof text, static_cast<double>(T), std::chars_format::fixed, 60);
    if (end.ec != std::errc()) return {};
    std::string s(text, end.ptr);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string CurveTable() {
    const int curves = plot::TempCount();
    std::string table = "wavelength_um";
    for (int c = 0; c < curves; ++c) {
        table += ',';
        table += ExactText(KelvinTemps[c]);
        table += "_K";
    }
    table += '\n';
    double lambda[CurvePointCount];
    ViewWavelengths(RangeStart, SpanOf(RangeStart, RangeEnd), AxisOf(RangeStart, RangeEnd), lambda);
    for (double l : lambda) {
        table += TableNumber(l);
        for (int c = 0; c < curves; ++c) {
            table += ',';
            table += TableNumber(CurveValue(l, KelvinTemps[c]), PerMicronShift);
        }
        table += '\n';
    }
    return table;
}
