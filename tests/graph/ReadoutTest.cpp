// The pointer readout of random plots: which pels have one, the wavelength it states against the plot's
// geometry, and each radiance against Planck's law worked out here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "graph/PlotGeometry.h"
#include "graph/Readout.h"
#include "shared/Shared.h"
#include "tests/support/Planck.h"
#include "tests/support/Random.h"

namespace {

using support::ReferenceRadiance;
using support::SignificantDigits;
using namespace plot;

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
}

// A plot as the dialogue leaves it, in the shared variables.
struct RandomPlot {
    std::vector<float> temps;  // as typed, in no order

    explicit RandomPlot(std::mt19937& rng) {
        std::uniform_real_distribution<double> unit(0, 1);
        auto decades = [&](double lo, double hi) { return std::pow(10.0, lo + (hi - lo) * unit(rng)); };
        ClientWidth = static_cast<std::int16_t>(1 + rng() % 2000);
        ClientHeight = static_cast<std::int16_t>(1 + rng() % 1500);
        RangeStart = rng() % 3 == 0 ? 0 : decades(-3, 4);
        RangeEnd = RangeStart + decades(-3, 4.5);
        const int count = 1 + static_cast<int>(rng() % TempSlots);
        std::fill(KelvinTemps, KelvinTemps + TempSlots, 0.0f);
        for (int i = 0; i < count; ++i) {
            KelvinTemps[i] = static_cast<float>(decades(-1, 5.5));
            temps.push_back(KelvinTemps[i]);
        }
    }
};

// Whether pel p of n lies in the page's span lo to hi of size units: exactly, in integers.
bool Within(long p, long n, long lo, long hi, long size) { return p * size >= lo * n && p * size <= hi * n; }

// Runs check on count random plots, with the client size and the random numbers.
void ForRandomPlots(int count,
                    const std::function<void(const RandomPlot&, long, long, std::mt19937&)>& check) {
    scenario::Random random;
    SCOPED_TRACE(random.Note());
    std::mt19937 rng(static_cast<unsigned>(random.Pick(1 << 30)));
    for (int n = 0; n < count; ++n) {
        RandomPlot plot(rng);
        check(plot, ClientWidth, ClientHeight, rng);
    }
}

TEST(PlotReadout, OnlyThePlotAreaHasOne) {
    ForRandomPlots(200, [](const RandomPlot&, long w, long h, std::mt19937&) {
        // Every pel around each edge of the area, and some across it.
        const long left = AxisLeft * w / PageWidth, right = AxisRight * w / PageWidth,
                   bottom = AxisBottom * h / PageHeight, top = AxisTop * h / PageHeight;
        for (long x : {left - 1, left, left + 1, (left + right) / 2, right - 1, right, right + 1})
            for (long y : {bottom - 1, bottom, bottom + 1, (bottom + top) / 2, top - 1, top, top + 1}) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                std::string text;
                const bool inside = Within(x, w, AxisLeft, AxisRight, PageWidth) &&
                                    Within(y, h, AxisBottom, AxisTop, PageHeight);
                EXPECT_EQ(PlotReadout(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), text),
                          inside)
                    << w << "x" << h << " at " << x << " " << y;
            }
    });
}

TEST(PlotReadout, StatesTheWavelengthUnderThePelAndPlancksRadianceThere) {
    ForRandomPlots(300, [](const RandomPlot& plot, long w, long h, std::mt19937& rng) {
        const long x =
            static_cast<long>(std::ceil(static_cast<double>(AxisLeft) * w / PageWidth)) +
            static_cast<long>(rng() % static_cast<unsigned>(std::max(1L, AxisWidth * w / PageWidth)));
        const long y = static_cast<long>(std::ceil(static_cast<double>(AxisBottom) * h / PageHeight));
        std::string text;
        if (!PlotReadout(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), text)) return;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) + ", " +
                     std::to_string(RangeStart) + " to " + std::to_string(RangeEnd) + ":\n" + text);
        const auto lines = Split(text);
        const std::string head = "Wavelength ", micron = " \xE6m", unit = " W/m\xFD/\xE6m";
        ASSERT_EQ(lines[0].rfind(head, 0), 0u);
        ASSERT_EQ(lines[0].substr(lines[0].size() - micron.size()), micron);
        const std::string wavelength =
            lines[0].substr(head.size(), lines[0].size() - head.size() - micron.size());
        // A tenth of a pel from the wavelength at the pel, to at least four significant digits.
        const double span = RangeEnd - RangeStart, pel = span / AxisWidth * PageWidth / w;
        const long double lambda = std::strtold(wavelength.c_str(), nullptr);
        EXPECT_LE(
            std::fabs(static_cast<double>(lambda) -
                      (RangeStart + (x * static_cast<double>(PageWidth) / w - AxisLeft) / AxisWidth * span)),
            pel / 10);
        // An exact 0 (the pel at the axis of a range from 0) has no significant digits to give.
        if (lambda != 0) {
            EXPECT_GE(SignificantDigits(wavelength), 4);
        }

        std::vector<float> hottest = plot.temps;
        std::sort(hottest.begin(), hottest.end(), std::greater<>());
        ASSERT_EQ(lines.size(), hottest.size() + 1);
        for (std::size_t i = 0; i < hottest.size(); ++i) {
            const std::string& line = lines[i + 1];
            SCOPED_TRACE(line);
            const std::size_t k = line.find(" K: ");
            ASSERT_NE(k, std::string::npos);
            ASSERT_EQ(line.substr(line.size() - unit.size()), unit);
            // The temperature reads back as the one held.
            EXPECT_EQ(std::strtof(line.substr(0, k).c_str(), nullptr), hottest[i]);
            const std::string radiance = line.substr(k + 4, line.size() - unit.size() - k - 4);
            const long double shown = std::strtold(radiance.c_str(), nullptr),
                              model = ReferenceRadiance(lambda, hottest[i]);
            if (model < 1e-300L) {
                EXPECT_LT(shown, 1e-300L);
            } else {
                EXPECT_GE(SignificantDigits(radiance), 4);
                EXPECT_LE(std::fabs(shown - model), 1e-4L * model) << static_cast<double>(model);
            }
        }
    });
}

}  // namespace

namespace {

// Hot curves at long wavelengths, where the plot's own arithmetic loses every digit or gives infinity: the
// readout still states Planck's law.
TEST(PlotReadout, HotCurvesAtLongWavelengthsReadPlancksLaw) {
    ClientWidth = 800;
    ClientHeight = 600;
    std::fill(KelvinTemps, KelvinTemps + TempSlots, 0.0f);
    KelvinTemps[0] = 4e8f;
    KelvinTemps[1] = 5000;
    for (auto [start, end] : {std::pair{1e11, 2e11}, std::pair{1e15, 2e15}, std::pair{1e3, 1e4}}) {
        RangeStart = start;
        RangeEnd = end;
        for (std::int16_t x : {110, 400, 690}) {
            std::string text;
            ASSERT_TRUE(PlotReadout(x, 300, text));
            SCOPED_TRACE(text);
            const auto lines = Split(text);
            ASSERT_EQ(lines.size(), 3u);
            const long double lambda = std::strtold(lines[0].substr(11).c_str(), nullptr);
            for (int i = 0; i < 2; ++i) {
                const std::string& line = lines[1 + i];
                const long double shown = std::strtold(line.substr(line.find(" K: ") + 4).c_str(), nullptr),
                                  model = ReferenceRadiance(lambda, KelvinTemps[i]);
                EXPECT_LE(std::fabs(shown - model), 1e-4L * model) << static_cast<double>(model);
            }
        }
    }
}

// On the logarithmic wavelength axis the readout states the wavelength the decades put under the pel: from a
// typed start, and from 0 from the decade at or below a quarter of the hottest peak (5800 K: 0.125 µm, so
// 0.1).
TEST(PlotReadout, ReadsTheLogarithmicWavelengthAxis) {
    ClientWidth = 1100;
    ClientHeight = 850;
    std::fill(KelvinTemps, KelvinTemps + TempSlots, 0.0f);
    KelvinTemps[0] = 5800;
    LogWavelength = true;
    for (auto [start, end, left] : {std::tuple{1.0, 1000.0, 0.0}, std::tuple{0.0, 10.0, -1.0}}) {
        RangeStart = start;
        RangeEnd = end;
        for (std::int16_t x : {150, 151, 400, 777, 949, 950}) {
            std::string text;
            ASSERT_TRUE(PlotReadout(x, 400, text));
            SCOPED_TRACE(text);
            const double shown = std::strtod(Split(text)[0].substr(11).c_str(), nullptr);
            const double decades = std::log10(end) - left, at = (x * 10.0 - 1500) / 8000;
            const double lambda = std::pow(10.0, left + at * decades);
            // A tenth of a pel: a pel is 10 plot units here.
            EXPECT_NEAR(std::log10(shown), std::log10(lambda), decades / 800 / 10);
            const std::string line = Split(text)[1];
            EXPECT_NEAR(std::strtod(line.substr(line.find(" K: ") + 4).c_str(), nullptr),
                        static_cast<double>(ReferenceRadiance(shown, 5800)),
                        1e-4 * static_cast<double>(ReferenceRadiance(shown, 5800)));
        }
    }
    LogWavelength = false;
}

}  // namespace
