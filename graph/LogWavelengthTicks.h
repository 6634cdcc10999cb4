#pragma once
// The ticks of the logarithmic wavelength axis: which wavelengths get one, which of those a label, and the
// label's text. A tick stands at n × 10^j microns; its label states that value in the decades' own form.

#include <cstdint>
#include <vector>

#include "graph/PlotAxes.h"
#include "numerics/Extended.h"
#include "numerics/Text.h"
#include "pm/pm.h"

// Most characters of a label: eighteen digits, the full stop, E and a five-character exponent.
constexpr std::size_t LogLabelLength = 25;

struct LogTick {
    std::int64_t n = 0;
    std::int16_t j = 0;
    Extended lambda = 0;  // microns, n × 10^j
    std::int16_t x = 0;   // plot units: the truncated place of lambda on the axis
    bool labelled = false;
    Text<LogLabelLength> label;  // where labelled
    LONG labelWidth = 0;         // plot units, where labelled and text is drawn
};

// The ticks of axis from left to right: a tick at 1 to 9 times each decade inside it, labelled at each
// decade, or all of them where the axis holds no two decades. Where that labels fewer than two, the ticks
// stand at every multiple of the coarsest power of ten of which at least two lie inside, all of them
// candidates for a label. Where the candidates' labels would overlap, the decades keep theirs and, within a
// decade, 2, 3 and 5 times it (else 2 and 5, else 3), or along the finer steps every second (else every
// fifth). Where the decades' own labels would overlap, only those whose power of ten is a multiple of the
// smallest of 2, 5, 10, 20, 50 … that keeps them apart keep one, and decades narrower than two character
// boxes lose their 2 to 9 times ticks. A tick counts as inside where it lies within the rounding of the typed
// range's ends. Labels are measured in PlotPS's current font, and only where the pass draws text.
std::vector<LogTick> LogWavelengthTicks(const WavelengthAxis& axis);

// The label of n × 10^j: its digits with a full stop after the first, trailing zeros left out, then E and
// the power of ten ("1E0", "1.6E0", "1.245E3", "9.5E-1").
Text<LogLabelLength> LogTickLabel(std::int64_t n, std::int16_t j);
