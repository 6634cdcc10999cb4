// DrawPlot into the recording surface on arbitrary temperature lists, ranges, client sizes, print modes and
// every view of the window (Colour Curves, both logarithmic axes, Smooth Curves, Fit Radiance to Range). The
// pointer readout of the same plot at pels the input names ends too, with a line per curve.
// Every pass must end with a bounded number of records, and every coordinate is checked against the width
// the design gives it: the frame, ticks, markers and labels are 16-bit plot coordinates (a wavelength label
// stands 48 units left of its 16-bit tick); only curve points are 32-bit, and for a list shaped as the
// dialogue shapes it they stay on the plot or carry the value that marks an out-of-range offset.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "app/RangeDialog.h"
#include "graph/DrawPlot.h"
#include "graph/Readout.h"
#include "numerics/Radiation.h"
#include "platform/core/gpi/Recording.h"
#include "shared/Shared.h"

namespace {

using platform::Record;
using Kind = Record::Kind;

constexpr long Min16 = std::numeric_limits<std::int16_t>::min();
constexpr long Max16 = std::numeric_limits<std::int16_t>::max();
// Where a curve point lands whose offset is out of the 32-bit range: 1500 + (-2^31), wrapped.
constexpr LONG OutOfRange = static_cast<LONG>(1500u + 0x80000000u);
constexpr int CurvePoints = 201;
constexpr std::size_t MostSmoothPoints = 4000;
// Frame, ticks, labels, markers, legend and ten curves: far more than any range draws, far less than
// a pass that does not end would.
constexpr std::size_t MaxRecords = 2200;

class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    template <typename T>
    T Take() {
        T v{};
        unsigned char raw[sizeof(T)] = {};
        for (auto& b : raw) b = at_ < size_ ? data_[at_++] : 0;
        std::memcpy(&v, raw, sizeof v);
        return v;
    }
    // Raw bits, or values of the sizes people type: fractions, whole numbers, powers of ten.
    double Real() {
        switch (Take<std::uint8_t>() & 3) {
            case 0:
                return Take<double>();
            case 1:
                return Take<std::uint32_t>() / 1000.0;
            case 2:
                return Take<std::uint16_t>();
            default:
                return std::pow(10.0, Take<std::int8_t>() / 4.0);
        }
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_, at_ = 0;
};

[[noreturn]] void Fail(const char* what, const Record& r) {
    std::fprintf(stderr, "%s: record of kind %d at (%d, %d), %zu points\n", what, static_cast<int>(r.kind),
                 r.points.empty() ? 0 : static_cast<int>(r.points[0].x),
                 r.points.empty() ? 0 : static_cast<int>(r.points[0].y), r.points.size());
    std::abort();
}

bool In16(LONG v) { return v >= Min16 && v <= Max16; }
bool Point16(POINTL p) { return In16(p.x) && In16(p.y); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const auto width = in.Take<std::int16_t>(), height = in.Take<std::int16_t>();
    const auto mode = in.Take<std::uint8_t>();
    const bool printing = mode & 1, large = mode & 2, asDialogue = mode & 4;
    ColourCurves = mode & 8;
    LogRadiance = mode & 16;
    LogWavelength = mode & 32;
    SmoothCurves = mode & 64;
    FitRadiance = mode & 128;
    const bool plain = !(ColourCurves || LogRadiance || LogWavelength || SmoothCurves || FitRadiance);
    const int count = in.Take<std::uint8_t>() % (TempSlots + 1);

    std::fill(std::begin(KelvinTemps), std::end(KelvinTemps), 0.0f);
    for (int i = 0; i < count; ++i) KelvinTemps[i] = static_cast<float>(in.Real());
    double start = in.Real(), end = in.Real();
    if (asDialogue) {
        // What the dialogue lets through: temperatures of at least 1E-6 (or empty slots), a range from
        // 0 up, the list sorted, and the radiance top from the hottest.
        float hottest = 0;
        for (float& t : KelvinTemps) {
            t = std::fabs(t);
            if (!(static_cast<long double>(t) >= 9.9E-7L)) t = 0;
            hottest = std::max(hottest, t);
        }
        start = std::fabs(start);
        end = start + std::fabs(end);
        if (!(end > start) || std::isnan(end)) return 0;
        SortTemps(TempSlots);
        RadianceTop = static_cast<float>(1.25L * SpectralRadiance(PeakWavelength(hottest), hottest));
        // A list whose radiance axis cannot be scaled is refused before its plot.
        if (!std::isfinite(RadianceTop)) return 0;
    } else {
        RadianceTop = static_cast<float>(in.Real());
    }
    RangeStart = start;
    RangeEnd = end;
    ClientWidth = width;
    ClientHeight = height;
    Printing = printing;
    LargePrint = large;

    platform::Recording recording(width, height);
    HPS hps = platform::CreateRecordingPS(recording);
    DrawPlot(hps);
    platform::DestroyRecordingPS(hps);
    Printing = LargePrint = false;

    const auto& records = recording.Records();
    if (records.size() > MaxRecords) {
        std::fprintf(stderr, "%zu records in one pass\n", records.size());
        std::abort();
    }
    const bool logAxis = LogRadiance && std::isfinite(RadianceTop) && RadianceTop > 0;
    int curves = 0, transforms = 0, texts = 0;
    bool axes = true;
    for (const Record& r : records) {
        switch (r.kind) {
            case Kind::Line:
                if (r.points.size() != 2 || !Point16(r.points[0]) || !Point16(r.points[1]))
                    Fail("a line outside 16 bits", r);
                break;
            case Kind::Text:
                ++texts;
                if (r.points.size() != 1 || !In16(r.points[0].y) || r.points[0].x < Min16 - 48 ||
                    r.points[0].x > Max16)
                    Fail("a text outside 16 bits", r);
                break;
            case Kind::Transform:
                ++transforms;
                break;
            case Kind::Path:
                if (axes) {
                    axes = false;
                    for (POINTL p : r.points)
                        if (!Point16(p)) Fail("the axes outside 16 bits", r);
                    break;
                }
                if (ColourCurves && r.points.size() == 2) {
                    // A legend entry's line.
                    if (!Point16(r.points[0]) || !Point16(r.points[1]))
                        Fail("a legend line outside 16 bits", r);
                    break;
                }
                ++curves;
                // The plain plot: the 201 samples on their columns. A view: left to right over the plot
                // area, the samples and the peak between two of them, or as many points as Smooth Curves
                // needs.
                if (plain ? r.points.size() != CurvePoints
                          : r.points.size() < 2 || r.points.size() > MostSmoothPoints)
                    Fail("a curve with too many or too few points", r);
                for (std::size_t i = 0; i < r.points.size(); ++i) {
                    POINTL p = r.points[i];
                    if (plain ? p.x != 1500 + 40 * static_cast<LONG>(i)
                              : p.x < 1500 || p.x > 9500 || (i > 0 && p.x < r.points[i - 1].x))
                        Fail("a curve point off its wavelength column", r);
                    // A view keeps a curve's peak its highest point: points that round to the height of a
                    // peak on the axis lie a unit under it, beneath the axis' stroke.
                    const LONG bottom = plain ? 1500 : 1499;
                    // On a logarithmic axis every point lies on the plot, a radiance below it on its bottom.
                    if (asDialogue && logAxis && (p.y < bottom || p.y > 7000))
                        Fail("a curve point off the logarithmic axis", r);
                    if (asDialogue && !logAxis && p.y != OutOfRange && (p.y < bottom || p.y > 1500 + 4401))
                        Fail("a curve point above the radiance top", r);
                }
                break;
        }
    }
    int listed = 0;
    while (listed < TempSlots && KelvinTemps[listed] != 0) ++listed;
    if (curves != listed) {
        std::fprintf(stderr, "%d curves for %d temperatures\n", curves, listed);
        std::abort();
    }
    if (transforms != (printing && large ? 1 : 0)) {
        std::fputs("the large-print transform is missing or repeated\n", stderr);
        std::abort();
    }
    if (texts > 0 && static_cast<std::int32_t>(width) * height <= 90000) {
        std::fputs("text drawn in a window too small to read it\n", stderr);
        std::abort();
    }
    for (int pel = 0; pel < 4; ++pel) {
        const auto x = in.Take<std::int16_t>(), y = in.Take<std::int16_t>();
        std::string tip;
        if (!PlotReadout(x, y, tip)) continue;
        if (std::count(tip.begin(), tip.end(), '\n') != listed) {
            std::fprintf(stderr, "a readout of %d lines for %d temperatures\n",
                         static_cast<int>(std::count(tip.begin(), tip.end(), '\n')), listed);
            std::abort();
        }
    }
    return 0;
}
