#include "graph/LogWavelengthTicks.h"

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>

#include "graph/PlotFrame.h"
#include "graph/PlotGeometry.h"
#include "numerics/DecimalLog.h"

using namespace plot;

namespace {

// The most decades ticked: far more than any range spans.
constexpr int MostWavelengthDecades = 700;
// A finer step lies at most this many powers of ten below the decade of the range's end: past the digits a
// typed range holds, and every multiple stays below 10^18.
constexpr int MostFinerPowers = 17;
// The most ticks at a finer step: the step ten times coarser had at most one inside, so there are about 20.
constexpr std::int64_t MostFinerTicks = 100;
// The relative rounding of a typed range end (a double), 2^-52: a tick on the value typed counts as inside
// whichever way the end was rounded.
const Extended TypedRounding = 2.220446049250313080847263336181640625e-16L;
// Labels stand at least half a character box apart.
constexpr LONG LabelGap = CharBox / 2;
// The last digits of n whose candidates keep a label, where not all fit: decades keep theirs always.
constexpr std::uint16_t Digits(std::initializer_list<int> digits) {
    std::uint16_t set = 0;
    for (const int d : digits) set = static_cast<std::uint16_t>(set | 1u << d);
    return set;
}
constexpr std::uint16_t EveryDigit = Digits({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
// Within a decade, as logarithmic axes thin: 1, 2, 3, 5; then 1, 2, 5; then 1, 3.
constexpr std::uint16_t DecadeLabels[] = {EveryDigit, Digits({1, 2, 3, 5}), Digits({1, 2, 5}),
                                          Digits({1, 3})};
// Along the finer steps, nearly even: every step, every second, every fifth.
constexpr std::uint16_t StepLabels[] = {EveryDigit, Digits({0, 2, 4, 6, 8}), Digits({0, 5})};
// The 9 and 10 times ticks stand under a twentieth of a decade apart: where decades are thinned, one
// narrower than this has no room for its 2 to 9 times ticks.
constexpr LONG MinorTicksDecade = 2 * CharBox;

struct Bounds {
    Extended low, high;
    bool Inside(Extended lambda) const { return lambda >= low && lambda <= high; }
};

Extended TickWavelength(std::int64_t n, std::int16_t j) { return static_cast<Extended>(n) * Pow10(j); }

bool PowerOfTen(std::int64_t n) {
    while (n >= 10 && n % 10 == 0) n /= 10;
    return n == 1;
}

// The power of ten of n × 10^j: the exponent its label states.
int DecadeOf(std::int64_t n, std::int16_t j) { return static_cast<int>(std::to_string(n).size()) - 1 + j; }

// After 1 decade in 1, 2, 5, 10, 20, 50, 100 …
int NextDecadeStep(int step) {
    int scale = 1;
    while (step >= 10) step /= 10, scale *= 10;
    return (step == 2 ? 5 : 2 * step) * scale;
}

// x in steps of 10^j, the step's inverse exact where j < 0.
Extended InSteps(Extended x, std::int16_t j) {
    return j < 0 ? x * Pow10(static_cast<std::int16_t>(-j)) : x / Pow10(j);
}

LogTick TickAt(const WavelengthAxis& axis, std::int64_t n, std::int16_t j, bool candidate) {
    LogTick tick;
    tick.n = n;
    tick.j = j;
    tick.lambda = TickWavelength(n, j);
    tick.x = static_cast<std::int16_t>(FromAxis(TruncToInt(axis.OffsetOf(tick.lambda))));
    tick.labelled = candidate;
    return tick;
}

// 1 to 9 times each decade inside; the decades the candidates, or every tick where there are no two decades.
std::vector<LogTick> DecadeTicks(const WavelengthAxis& axis, const Bounds& in) {
    const std::int16_t first = DecimalExponent(axis.left), last = DecimalExponent(axis.right);
    int decades = 0;
    for (std::int16_t k = first; k <= last; ++k)
        if (in.Inside(Pow10(k))) ++decades;
    std::vector<LogTick> ticks;
    for (std::int16_t k = first; k <= last && k - first < MostWavelengthDecades; ++k)
        for (int m = 1; m <= 9; ++m)
            if (in.Inside(TickWavelength(m, k))) ticks.push_back(TickAt(axis, m, k, m == 1 || decades < 2));
    return ticks;
}

// Every multiple inside of the coarsest power of ten below the end's decade that has two there, all of them
// candidates; none where no step down to MostFinerPowers has two (or the axis is no range of positive
// values).
std::vector<LogTick> FinerTicks(const WavelengthAxis& axis, const Bounds& in) {
    std::vector<LogTick> ticks;
    if (!(axis.left > 0) || !(axis.right > axis.left) || !std::isfinite(extended::Native(axis.right)))
        return ticks;
    const std::int16_t e = DecimalExponent(axis.right);
    for (int below = 1; below <= MostFinerPowers; ++below) {
        const auto j = static_cast<std::int16_t>(e - below);
        const Extended low = InSteps(in.low, j), high = InSteps(in.high, j);
        auto from = static_cast<std::int64_t>(extended::Trunc(low));
        if (static_cast<Extended>(from) < low) ++from;
        const auto to = static_cast<std::int64_t>(extended::Trunc(high));
        if (to - from < 1) continue;
        if (to - from >= MostFinerTicks) break;
        for (std::int64_t n = from; n <= to; ++n)
            if (in.Inside(TickWavelength(n, j))) ticks.push_back(TickAt(axis, n, j, true));
        break;
    }
    return ticks;
}

int CountLabels(const std::vector<LogTick>& ticks) {
    int count = 0;
    for (const LogTick& tick : ticks) count += tick.labelled;
    return count;
}

// Labels the candidates that are decades whose power of ten is a multiple of decadeStep, or other ticks whose
// last digit is one of digits, and measures them.
void Label(std::vector<LogTick>& ticks, const std::vector<bool>& candidate, std::uint16_t digits,
           int decadeStep = 1) {
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        LogTick& tick = ticks[i];
        tick.labelled = candidate[i] && (PowerOfTen(tick.n) ? DecadeOf(tick.n, tick.j) % decadeStep == 0
                                                            : (digits >> (tick.n % 10) & 1u) != 0);
        if (!tick.labelled) continue;
        tick.label = LogTickLabel(tick.n, tick.j);
        tick.labelWidth =
            TextFits ? TextWidth(tick.label.Chars(), static_cast<LONG>(tick.label.Length())) : 0;
    }
}

// Whether the labels, each centred under its tick, stand LabelGap apart or more.
bool Apart(const std::vector<LogTick>& ticks) {
    bool any = false;
    LONG end = 0;
    for (const LogTick& tick : ticks) {
        if (!tick.labelled) continue;
        const LONG start = tick.x - tick.labelWidth / 2;
        if (any && start < end + LabelGap) return false;
        any = true;
        end = start + tick.labelWidth;
    }
    return true;
}

// Labels every candidate decade where they stand apart, else only those whose power of ten is a multiple of
// the smallest step of 2, 5, 10, 20 … that keeps them apart (1E0 among them); the others keep a short tick.
// Where decades are thinned and narrow, their 2 to 9 times ticks go.
void LabelDecades(const WavelengthAxis& axis, std::vector<LogTick>& ticks,
                  const std::vector<bool>& candidate) {
    int step = 1;
    // A step past every decade ticked labels one at most, and a single label stands apart.
    for (Label(ticks, candidate, EveryDigit); !Apart(ticks); Label(ticks, candidate, EveryDigit, step))
        step = NextDecadeStep(step);
    if (step == 1 || (axis.logRight - axis.logLeft) * MinorTicksDecade <= AxisWidth) return;
    std::size_t kept = 0;
    for (const LogTick& tick : ticks)
        if (PowerOfTen(tick.n)) ticks[kept++] = tick;
    ticks.resize(kept);
}

}  // namespace

std::vector<LogTick> LogWavelengthTicks(const WavelengthAxis& axis) {
    const Bounds in{axis.left - axis.left * TypedRounding, axis.right + axis.right * TypedRounding};
    std::vector<LogTick> ticks = DecadeTicks(axis, in);
    const std::uint16_t* thinnings = DecadeLabels;
    std::size_t choices = std::size(DecadeLabels);
    if (CountLabels(ticks) < 2) {
        std::vector<LogTick> finer = FinerTicks(axis, in);
        if (CountLabels(finer) >= 2) {
            ticks = std::move(finer);
            thinnings = StepLabels;
            choices = std::size(StepLabels);
        }
    }
    std::vector<bool> candidate;
    bool thinnable = false;
    for (const LogTick& tick : ticks) {
        candidate.push_back(tick.labelled);
        thinnable = thinnable || (tick.labelled && !PowerOfTen(tick.n));
    }
    if (!thinnable) {
        LabelDecades(axis, ticks, candidate);
        return ticks;
    }
    // Decades keep a label each; others only as many as stand apart, at least two.
    for (std::size_t i = 0; i < choices; ++i) {
        Label(ticks, candidate, thinnings[i]);
        if (CountLabels(ticks) >= 2 && Apart(ticks)) return ticks;
    }
    Label(ticks, candidate, EveryDigit);
    return ticks;
}

Text<LogLabelLength> LogTickLabel(std::int64_t n, std::int16_t j) {
    const std::string digits = std::to_string(n);
    Text<LogLabelLength> label(std::string_view(digits).substr(0, 1));
    const std::size_t last = digits.find_last_not_of('0');
    if (last != std::string::npos && last > 0) {
        label += '.';
        label += std::string_view(digits).substr(1, last);
    }
    label += 'E';
    label += std::to_string(static_cast<int>(digits.size()) - 1 + j);
    return label;
}
