// The logarithmic wavelength axis' ticks and labels read back from the recording, over narrow ranges that
// hold no decade and no multiple of one, and over ordinary ones: every axis readable, every label the
// wavelength at its tick, and the pointer readout reading what the labels say.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "PlotPass.h"
#include "graph/Readout.h"
#include "tests/support/Random.h"

namespace graphtest {
namespace {

struct Range {
    double start, end;
};

// Narrow ranges between the steps of a decade, across a decade, at the edge of single precision's digits,
// and ordinary ones of a few decades.
const Range Ranges[] = {
    {1.5, 1.9},  {1.01, 1.09}, {1234.5, 1299},     {0.95, 1.05},       {9.91, 9.99},         {2, 3},
    {1.5, 2.5},  {0.5, 0.7},   {0.00123, 0.00124}, {1000, 1000.00001}, {16777216, 16777230}, {0.1, 10},
    {0.3, 0.8},  {1, 30},      {1.1, 99},          {1.5, 15},          {0.2, 2000},          {0.38, 0.7},
    {1e-3, 1e3},
};

struct Label {
    LONG tick;  // the x of its tick
    long double value;
    LONG start, width;
    std::string text;
};

// The wavelength labels, each matched to the wavelength tick (1500 down to 1380) it is centred under.
std::vector<Label> Labels(const PlotPass& p) {
    std::vector<Label> labels;
    const auto ticks = p.WavelengthTicks();
    for (const auto& text : p.TextsAtY(1212)) {
        const LONG width = p.AdvanceWidth(text.text);
        const LONG centre = text.points[0].x + width / 2;
        LONG tick = -1;
        for (const auto& t : ticks)
            if (std::abs(t.points[0].x - centre) <= 2) tick = t.points[0].x;
        EXPECT_GE(tick, 0) << "no tick under " << text.text;
        labels.push_back(
            {tick, std::strtold(text.text.c_str(), nullptr), text.points[0].x, width, text.text});
    }
    return labels;
}

// Where the axis from start to end puts a wavelength: plot units right of its left end, unrounded.
long double Offset(const Range& r, long double lambda) {
    return (std::log10(lambda) - std::log10(static_cast<long double>(r.start))) /
           (std::log10(static_cast<long double>(r.end)) - std::log10(static_cast<long double>(r.start))) *
           8000;
}

Views LogWavelengthOnly() {
    Views views;
    views.logWavelength = true;
    return views;
}

// At least two labelled ticks inside the plot area; each label in the decades' E form, its value where the
// axis from start to end places it within the truncation of the tick's place (the tick stands at the whole
// plot unit at or left of it); no two labels overlapping.
void ExpectReadable(const PlotPass& p, const Range& r) {
    static const std::regex form("[1-9](\\.[0-9]*[1-9])?E-?[0-9]+");
    const auto labels = Labels(p);
    int inside = 0;
    for (const Label& label : labels) {
        SCOPED_TRACE(label.text);
        EXPECT_TRUE(std::regex_match(label.text, form));
        inside += label.tick >= plot::AxisLeft && label.tick <= plot::AxisRight;
        const long double at = Offset(r, label.value), place = label.tick - plot::AxisLeft;
        EXPECT_GE(at, place - 1e-3L);
        EXPECT_LT(at, place + 1 + 1e-3L);
    }
    EXPECT_GE(inside, 2);
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_GE(labels[i].start, labels[i - 1].start + labels[i - 1].width)
            << labels[i - 1].text << " and " << labels[i].text;
}

std::string Named(const Range& r) {
    std::ostringstream name;
    name.precision(17);
    name << r.start << " to " << r.end;
    return name.str();
}

// Each range of the table, alone and with every other view, in two window sizes.
TEST(LogWavelengthTicks, EveryRangeTwoTrueLabelsApart) {
    Views all{true, true, true, true, true};
    for (const Views& views : {LogWavelengthOnly(), all})
        for (auto [width, height] : {std::pair{800, 600}, std::pair{640, 403}})
            for (const Range& r : Ranges) {
                SCOPED_TRACE(Named(r) + " at " + std::to_string(width) +
                             (views.colour ? ", every view" : ""));
                ExpectReadable(
                    PlotPass(Plot{{6000, 300}, r.start, r.end, width, height, false, false, views}), r);
            }
}

// Random ranges from a billionth of their start wide to a few decades, anywhere from 10^-4 to 10^4 microns.
TEST(LogWavelengthTicks, RandomRangesTwoTrueLabelsApart) {
    scenario::Random random;
    SCOPED_TRACE(random.Note());
    for (int n = 0; n < 200; ++n) {
        const double start = std::pow(10.0, random.Pick(8001) / 1000.0 - 4);
        const Range r{start, start * (1 + std::pow(10.0, random.Pick(11001) / 1000.0 - 9))};
        SCOPED_TRACE(Named(r));
        ExpectReadable(PlotPass(Plot{{5000}, r.start, r.end, 800, 600, false, false, LogWavelengthOnly()}),
                       r);
    }
}

// A typed end that is a tick's value gets its tick and label at the axis' end (the right one within the
// truncation of its place), however the typed value was rounded to binary: 0.1 lies above its
// extended-precision tick value, 1.9 below.
TEST(LogWavelengthTicks, ATypedEndOnAStepIsTicked) {
    for (const Range& r :
         {Range{0.1, 10}, Range{1.5, 1.9}, Range{0.3, 0.8}, Range{1.01, 1.09}, Range{0.2, 2}}) {
        SCOPED_TRACE(Named(r));
        PlotPass p(Plot{{6000}, r.start, r.end, 800, 600, false, false, LogWavelengthOnly()});
        const auto labels = Labels(p);
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels.front().tick, plot::AxisLeft);
        EXPECT_NEAR(static_cast<double>(labels.front().value), r.start, r.start * 1e-15);
        EXPECT_GE(labels.back().tick, plot::AxisRight - 1);
        EXPECT_NEAR(static_cast<double>(labels.back().value), r.end, r.end * 1e-15);
    }
}

// The pointer on a labelled tick's pel reads the label's wavelength, within the pel (10 plot units here).
TEST(LogWavelengthTicks, TheReadoutReadsEachLabel) {
    for (const Range& r : Ranges) {
        SCOPED_TRACE(Named(r));
        std::vector<Label> labels;
        {
            PlotPass p(Plot{{6000}, r.start, r.end, 1100, 850, false, false, LogWavelengthOnly()});
            labels = Labels(p);
        }
        ASSERT_GE(labels.size(), 2u);
        // The pass leaves the range, the list and the client size as the dialogue would.
        LogWavelength = true;
        const long double pelDecades = std::log10(static_cast<long double>(r.end) / r.start) / 800;
        for (const Label& label : labels) {
            SCOPED_TRACE(label.text);
            std::string text;
            ASSERT_TRUE(PlotReadout(static_cast<std::int16_t>((label.tick + 5) / 10), 400, text));
            const long double shown = std::strtold(text.substr(11).c_str(), nullptr);
            EXPECT_NEAR(static_cast<double>(std::log10(shown / label.value)), 0,
                        static_cast<double>(pelDecades))
                << text;
        }
        LogWavelength = false;
    }
}

}  // namespace
}  // namespace graphtest
