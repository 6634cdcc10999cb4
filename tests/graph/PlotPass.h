#pragma once
// One DrawPlot pass into the recording surface, with the Shared.h globals set as the dialogue sets them.

#include <algorithm>
#include <string>
#include <vector>

#include "graph/DrawPlot.h"
#include "graph/PlotGeometry.h"
#include "numerics/Radiation.h"
#include "platform/core/gpi/PresentationSpace.h"
#include "platform/core/gpi/Recording.h"
#include "platform/qt/Runtime.h"
#include "shared/Shared.h"

namespace graphtest {

using platform::Record;
using Kind = platform::Record::Kind;

// The views of the system menu; none, the plot is the plain one.
struct Views {
    bool colour = false, logRadiance = false, logWavelength = false, smooth = false, fit = false;
};

struct Plot {
    std::vector<float> temps{5000};  // hottest first, as the range dialogue sorts them
    double start = 0, end = 3.9905;
    int width = 800, height = 600;
    bool printing = false, largePrint = false;
    Views views{};
};

// The radiance axis top as the range dialogue sets it from the hottest temperature.
inline float TopFor(float maxTemp) {
    return static_cast<float>(1.25L * SpectralRadiance(PeakWavelength(maxTemp), maxTemp));
}

class PlotPass {
  public:
    explicit PlotPass(const Plot& s, bool keepTop = false) : recording_(s.width, s.height) {
        // Text is measured with the real Helvetica Bold (Nimbus Sans Bold); no QApplication is needed.
        platform::qt::InstallBackend();
        std::fill(std::begin(KelvinTemps), std::end(KelvinTemps), 0.0f);
        for (std::size_t i = 0; i < s.temps.size() && i < TempSlots; ++i) KelvinTemps[i] = s.temps[i];
        if (!keepTop) RadianceTop = s.temps.empty() ? 0 : TopFor(s.temps.front());
        RangeStart = s.start;
        RangeEnd = s.end;
        ClientWidth = static_cast<std::int16_t>(s.width);
        ClientHeight = static_cast<std::int16_t>(s.height);
        Printing = s.printing;
        LargePrint = s.largePrint;
        ColourCurves = s.views.colour;
        LogRadiance = s.views.logRadiance;
        LogWavelength = s.views.logWavelength;
        SmoothCurves = s.views.smooth;
        FitRadiance = s.views.fit;
        hps_ = platform::CreateRecordingPS(recording_);
        DrawPlot(hps_);
        Printing = LargePrint = false;
        ColourCurves = LogRadiance = LogWavelength = SmoothCurves = FitRadiance = false;
    }
    ~PlotPass() { platform::DestroyRecordingPS(hps_); }
    PlotPass(const PlotPass&) = delete;
    PlotPass& operator=(const PlotPass&) = delete;

    const std::vector<Record>& Records() const { return recording_.Records(); }
    const platform::Recording& Recording() const { return recording_; }
    HPS Hps() const { return hps_; }
    const platform::PsState& State() const { return platform::FindPs(hps_)->state; }

    std::vector<Record> Of(Kind kind) const {
        std::vector<Record> v;
        for (const auto& r : Records())
            if (r.kind == kind) v.push_back(r);
        return v;
    }
    std::vector<Record> Lines(bool (*keep)(const Record&)) const {
        std::vector<Record> v;
        for (const auto& r : Of(Kind::Line))
            if (keep(r)) v.push_back(r);
        return v;
    }
    // Wavelength ticks: (x, 1500) down to (x, 1380).
    std::vector<Record> WavelengthTicks() const {
        return Lines([](const Record& r) {
            return r.points[0].y == plot::AxisBottom && r.points[1].y == plot::WavelengthTickBottom &&
                   r.points[0].x == r.points[1].x;
        });
    }
    // Radiance ticks: (1380, y) to (1500, y).
    std::vector<Record> RadianceTicks() const {
        return Lines([](const Record& r) {
            return r.points[0].x == plot::RadianceTickLeft && r.points[1].x == plot::AxisLeft;
        });
    }
    std::vector<Record> Markers() const {
        return Lines([](const Record& r) {
            return r.points[0].y == plot::MarkerBottom && r.points[1].y == plot::MarkerTop;
        });
    }
    std::vector<Record> TextsAtY(LONG y) const {
        std::vector<Record> v;
        for (const auto& r : Of(Kind::Text))
            if (r.points[0].y == y) v.push_back(r);
        return v;
    }
    // The text starting at (x, y), or an empty text.
    std::string TextAt(LONG x, LONG y) const {
        for (const auto& r : Of(Kind::Text))
            if (r.points[0].x == x && r.points[0].y == y) return r.text;
        return {};
    }
    // The advance width in plot units, measured the way the legend measures it, in the state the pass left.
    LONG AdvanceWidth(const std::string& text) const {
        POINTL box[TXTBOX_COUNT] = {};
        GpiQueryTextBox(hps_, static_cast<LONG>(text.size()), text.c_str(), TXTBOX_COUNT, box);
        return box[TXTBOX_CONCAT].x;
    }

  private:
    platform::Recording recording_;
    HPS hps_ = NULLHANDLE;
};

}  // namespace graphtest
