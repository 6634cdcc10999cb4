// The pointer readout through the real program: over the plot area the tooltip states the wavelength under
// the pointer and each curve's radiance there; anywhere else, and in the console, there is none; the pointer
// never ends the display nor changes what it shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Planck.h"
#include "tests/support/Session.h"

namespace {

using scenario::Session;
using scenario::ValueOf;
using support::ReferenceRadiance;
using support::SignificantDigits;

struct Line {
    std::string temperature, radiance;
};
struct Tip {
    std::string wavelength;
    std::vector<Line> curves;
};

// "tooltip: Wavelength W µm\nT K: R W/m²/µm\n…", the line ends written as \n.
bool ParseTip(const std::string& answer, Tip& tip) {
    const std::string prefix = "tooltip: ";
    if (answer.rfind(prefix, 0) != 0 || answer == "tooltip: none") return false;
    std::vector<std::string> lines;
    std::string rest = answer.substr(prefix.size());
    for (std::size_t at; (at = rest.find("\\n")) != std::string::npos; rest.erase(0, at + 2))
        lines.push_back(rest.substr(0, at));
    lines.push_back(rest);
    const std::string head = "Wavelength ", micron = " \u00b5m", unit = " W/m\u00b2/\u00b5m";
    if (lines[0].rfind(head, 0) != 0 || lines[0].size() < head.size() + micron.size() ||
        lines[0].substr(lines[0].size() - micron.size()) != micron)
        return false;
    tip.wavelength = lines[0].substr(head.size(), lines[0].size() - head.size() - micron.size());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const std::size_t k = l.find(" K: ");
        if (k == std::string::npos || l.size() < unit.size() || l.substr(l.size() - unit.size()) != unit)
            return false;
        tip.curves.push_back({l.substr(0, k), l.substr(k + 4, l.size() - unit.size() - k - 4)});
    }
    return true;
}

std::vector<double> Numbers(const std::string& list) {
    std::vector<double> v;
    std::istringstream in(list);
    for (std::string word; in >> word;) v.push_back(std::strtod(word.c_str(), nullptr));
    return v;
}

struct Plot {
    long width = 0, height = 0;
    double start = 0, end = 0;
    std::vector<double> temps;  // hottest first

    // The first and last pel of the plot area in x (the page's 1500 to 9500 of 11000) and y (1500 to 7000 of
    // 8500).
    long Left() const { return static_cast<long>(std::ceil(1500.0 * width / 11000)); }
    long Right() const { return static_cast<long>(std::floor(9500.0 * width / 11000)); }
    long Bottom() const { return static_cast<long>(std::ceil(1500.0 * height / 8500)); }
    long Top() const { return static_cast<long>(std::floor(7000.0 * height / 8500)); }
    // The wavelength at pel x, and the width of a pel, in microns.
    double At(long x) const { return start + (x * 11000.0 / width - 1500) / 8000 * (end - start); }
    double Pel() const { return (end - start) / 8000 * 11000 / width; }
};

Plot PlotOf(const std::vector<std::string>& state) {
    Plot p;
    p.width = std::stol(ValueOf(state, "ClientWidth"));
    p.height = std::stol(ValueOf(state, "ClientHeight"));
    p.start = std::strtod(ValueOf(state, "RangeStart").c_str(), nullptr);
    p.end = std::strtod(ValueOf(state, "RangeEnd").c_str(), nullptr);
    for (double t : Numbers(ValueOf(state, "KelvinTemps")))
        if (t != 0) p.temps.push_back(t);
    std::sort(p.temps.begin(), p.temps.end(), std::greater<>());
    return p;
}

// The tip at pel x, y against the plot's geometry and the model.
void CheckTip(const Plot& plot, long x, long y, const std::string& answer) {
    SCOPED_TRACE("point " + std::to_string(x) + " " + std::to_string(y) + ": " + answer);
    Tip tip;
    ASSERT_TRUE(ParseTip(answer, tip));
    const long double lambda = std::strtold(tip.wavelength.c_str(), nullptr);
    EXPECT_LE(std::fabs(static_cast<double>(lambda) - plot.At(x)), plot.Pel());
    EXPECT_GE(SignificantDigits(tip.wavelength), 4);
    ASSERT_EQ(tip.curves.size(), plot.temps.size());
    for (std::size_t i = 0; i < plot.temps.size(); ++i) {
        SCOPED_TRACE(tip.curves[i].temperature);
        EXPECT_EQ(std::strtof(tip.curves[i].temperature.c_str(), nullptr), static_cast<float>(plot.temps[i]));
        const long double shown = std::strtold(tip.curves[i].radiance.c_str(), nullptr);
        if (shown != 0) {
            EXPECT_GE(SignificantDigits(tip.curves[i].radiance), 4);
        }
        const long double model = ReferenceRadiance(lambda, plot.temps[i]);
        // What lies below 1e-300 counts as 0.
        if (model < 1e-300L)
            EXPECT_LT(shown, 1e-300L);
        else
            EXPECT_LE(std::fabs(shown - model), 1e-3L * model) << "model " << static_cast<double>(model);
    }
}

struct Case {
    const char* temperatures;
    const char* range;
    const char* resize;  // before the plot, or empty
};

TEST(Readout, TipOverThePlotAreaStatesTheWavelengthAndEachRadiance) {
    const Case cases[] = {
        {"6000", "0 3", ""},
        {"6000 5000 300 100C", "0.1 3", ""},
        {"1E-3 2.7 50000 98.6F", "1234.5 50000", "resize 977 611"},
        {"5000 300 4000 3000 2000 1000 800 600 500 400", "2 40", "resize 1280 347"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.temperatures) + " / " + c.range);
        Session s;
        if (*c.resize) s.Send(c.resize);
        for (const std::string& command :
             {std::string("type ") + c.temperatures, std::string("key Enter"), std::string("type ") + c.range,
              std::string("key Enter"), std::string("key Enter")})
            s.Send(command);
        auto state = s.Ask("state");
        ASSERT_EQ(ValueOf(state, "AwaitingKey"), "true");
        const Plot plot = PlotOf(state);
        const std::string before = support::TempPath("readout-before.json"),
                          after = support::TempPath("readout-after.json");
        ASSERT_EQ(s.Ask("plot " + before).front().rfind("plotted ", 0), 0u);

        auto tipAt = [&](long x, long y) {
            s.Send("point " + std::to_string(x) + " " + std::to_string(y));
            return s.Ask("tooltip").front();
        };
        // Over the plot area: its edges and places between, low, middle and high.
        const long xs[] = {plot.Left(),
                           plot.Left() + (plot.Right() - plot.Left()) * 13 / 100,
                           plot.Left() + (plot.Right() - plot.Left()) * 31 / 100,
                           (plot.Left() + plot.Right()) / 2,
                           plot.Left() + (plot.Right() - plot.Left()) * 77 / 100,
                           plot.Right()};
        const long ys[] = {plot.Bottom(), (plot.Bottom() + plot.Top()) / 2, plot.Top()};
        for (long y : ys)
            for (long x : xs) CheckTip(plot, x, y, tipAt(x, y));

        // Each place off the plot area, straight after one on it: next to each edge, the bar above the client
        // area, and outside the window.
        const long middleX = (plot.Left() + plot.Right()) / 2, middleY = (plot.Bottom() + plot.Top()) / 2;
        const long outside[][2] = {{plot.Left() - 1, middleY},
                                   {plot.Right() + 1, middleY},
                                   {middleX, plot.Bottom() - 1},
                                   {middleX, plot.Top() + 1},
                                   {0, 0},
                                   {middleX, plot.height + 2},
                                   {-20, middleY},
                                   {plot.width + 20, middleY}};
        for (const auto& o : outside) {
            SCOPED_TRACE("point " + std::to_string(o[0]) + " " + std::to_string(o[1]));
            EXPECT_NE(tipAt(middleX, middleY), "tooltip: none");
            EXPECT_EQ(tipAt(o[0], o[1]), "tooltip: none");
        }

        // The pointer changed nothing: the plot is still shown, drawn as before.
        state = s.Ask("state");
        EXPECT_EQ(ValueOf(state, "AwaitingKey"), "true");
        EXPECT_EQ(ValueOf(state, "TextMode"), "false");
        ASSERT_EQ(s.Ask("plot " + after).front().rfind("plotted ", 0), 0u);
        EXPECT_EQ(support::Slurp(after), support::Slurp(before));

        // A key ends the display and its tip; in the console the pointer shows none and changes nothing.
        EXPECT_NE(tipAt(middleX, middleY), "tooltip: none");
        s.Send("key Space");
        EXPECT_EQ(s.Ask("tooltip").front(), "tooltip: none");
        state = s.Ask("state");
        EXPECT_EQ(ValueOf(state, "TextMode"), "true");
        const auto screen = s.Ask("screen"), shown = s.Ask("shown");
        for (long y : ys)
            for (long x : xs) EXPECT_EQ(tipAt(x, y), "tooltip: none");
        EXPECT_EQ(s.Ask("screen"), screen);
        EXPECT_EQ(s.Ask("shown"), shown);
        EXPECT_EQ(s.Ask("state"), state);
        s.Send("key Enter");
        EXPECT_EQ(s.Finish(), 0);
        std::remove(before.c_str());
        std::remove(after.c_str());
    }
}

TEST(Readout, NoneWhileAMessageBoxIsOpenAndBackOnceItCloses) {
    Session s;
    for (const char* command : {"type 5000 300", "key Enter", "key Enter", "key Enter", "point 320 200"})
        s.Send(command);
    const std::string tip = s.Ask("tooltip").front();
    ASSERT_NE(tip, "tooltip: none");
    // The menu takes the tip away; while the About box is open the pointer's moves reach nobody.
    s.Send("menu 12");
    ASSERT_NE(s.Ask("box").front(), "box: none");
    EXPECT_EQ(s.Ask("tooltip").front(), "tooltip: none");
    s.Send("point 330 210");
    EXPECT_EQ(s.Ask("tooltip").front(), "tooltip: none");
    s.Send("key Enter");
    EXPECT_EQ(s.Ask("box").front(), "box: none");
    EXPECT_EQ(ValueOf(s.Ask("state"), "AwaitingKey"), "true");
    // Pointed at again where it rests, the pointer gives the tip of that place; back where it was, the first
    // tip again.
    s.Send("point 330 210");
    const std::string there = s.Ask("tooltip").front();
    EXPECT_NE(there, "tooltip: none");
    EXPECT_NE(there, tip);
    s.Send("point 320 200");
    EXPECT_EQ(s.Ask("tooltip").front(), tip);
    s.Send("key Enter");
    s.Send("key Enter");
    EXPECT_EQ(s.Finish(), 0);
}

}  // namespace
