// The logarithmic wavelength axis' ticks and labels read back from the recording, over narrow ranges that
// hold no decade and no multiple of one, over ordinary ones and over ranges of many decades: every axis
// readable, every label the wavelength at its tick, crowded decades labelled at an even step in a bounded
// number of records, and the pointer readout reading what the labels say.

#include <gtest/gtest.h>

#include <algorithm>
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

// Ranges of many decades: hundreds, a few dozen from ends that are no decade, some twenty, ten.
const Range WideRanges[] = {{1e-300, 1e300}, {1e-30, 1e30}, {1e-10, 1e20}, {3e-7, 2e25},
                            {1, 1e18},       {1e-5, 1e5},   {0.05, 5e9}};
const std::pair<int, int> WideSizes[] = {{640, 403}, {1920, 1080}};
// Frame, ticks, labels, markers and legend: the bound the plot fuzzer holds every pass to.
constexpr std::size_t MostRecords = 2200;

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

// Ranges of many decades, in a small window and a large one, alone and with every other view, printed and
// printed large; and in a window too small for text, where the ticks alone must stay bounded.
TEST(LogWavelengthTicks, WideRangesTwoTrueLabelsApartInBoundedRecords) {
    Views all{true, true, true, true, true};
    for (const Views& views : {LogWavelengthOnly(), all})
        for (auto [width, height] : WideSizes)
            for (const Range& r : WideRanges) {
                SCOPED_TRACE(Named(r) + " at " + std::to_string(width) +
                             (views.colour ? ", every view" : ""));
                PlotPass p(Plot{{6000, 300}, r.start, r.end, width, height, false, false, views});
                ExpectReadable(p, r);
                EXPECT_LT(p.Records().size(), MostRecords);
            }
    for (auto [printing, large] : {std::pair{true, false}, std::pair{false, true}})
        for (const Range& r : WideRanges) {
            SCOPED_TRACE(Named(r) + (printing ? " printed" : " printed large"));
            PlotPass p(Plot{{6000}, r.start, r.end, 800, 600, printing, large, LogWavelengthOnly()});
            ExpectReadable(p, r);
            EXPECT_LT(p.Records().size(), MostRecords);
        }
    for (const Range& r : WideRanges) {
        SCOPED_TRACE(Named(r) + " without text");
        PlotPass p(Plot{{6000}, r.start, r.end, 300, 200, false, false, LogWavelengthOnly()});
        EXPECT_TRUE(p.TextsAtY(1212).empty());
        EXPECT_LT(p.Records().size(), MostRecords);
    }
}

// Every decade inside has a tick, long where labelled and short elsewhere. The labelled decades are those
// whose power of ten is a multiple of the smallest of 1, 2, 5, 10, 20 … whose labels stand half a character
// box apart; where that is 1, every decade keeps its 2 to 9 times ticks too.
TEST(LogWavelengthTicks, CrowdedDecadesLabelTheSmallestEvenStepThatStandsApart) {
    const int steps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    for (auto [width, height] : WideSizes)
        for (const Range& r : WideRanges) {
            SCOPED_TRACE(Named(r) + " at " + std::to_string(width));
            PlotPass p(Plot{{6000}, r.start, r.end, width, height, false, false, LogWavelengthOnly()});
            const auto longTicks = p.WavelengthTicks();
            const auto shortTicks = p.Lines([](const Record& t) {
                return t.points[0].y == plot::AxisBottom &&
                       t.points[1].y == plot::AxisBottom - plot::MinorTickLength &&
                       t.points[0].x == t.points[1].x;
            });
            // The tick of a wavelength: its x (-1 where there is none) and whether it is long.
            auto tickOf = [&](long double lambda, bool& isLong) {
                const LONG at = plot::AxisLeft + static_cast<LONG>(std::floor(Offset(r, lambda)));
                for (const auto* ticks : {&longTicks, &shortTicks})
                    for (const auto& t : *ticks)
                        if (std::abs(t.points[0].x - at) <= 1) {
                            isLong = ticks == &longTicks;
                            return t.points[0].x;
                        }
                return LONG{-1};
            };
            const int first =
                static_cast<int>(std::ceil(std::log10(static_cast<long double>(r.start)) - 1e-9L));
            const int last =
                static_cast<int>(std::floor(std::log10(static_cast<long double>(r.end)) + 1e-9L));
            struct Decade {
                int k;
                LONG x;
                bool isLong;
            };
            std::vector<Decade> decades;
            for (int k = first; k <= last; ++k) {
                SCOPED_TRACE("1E" + std::to_string(k));
                bool isLong = false;
                const LONG x = tickOf(std::pow(10.0L, k), isLong);
                EXPECT_GE(x, 0);
                decades.push_back({k, x, isLong});
            }
            std::vector<int> labelled;
            for (const Label& label : Labels(p)) {
                const int k = static_cast<int>(std::lround(std::log10(label.value)));
                EXPECT_EQ(label.text, "1E" + std::to_string(k));
                labelled.push_back(k);
            }
            ASSERT_GE(labelled.size(), 2u);
            int step = 0;
            for (const int s : steps)
                if (std::all_of(labelled.begin(), labelled.end(), [s](int k) { return k % s == 0; }))
                    step = s;
            ASSERT_GT(step, 0);
            SCOPED_TRACE("every " + std::to_string(step));
            std::vector<int> multiples;
            for (const Decade& d : decades) {
                EXPECT_EQ(d.isLong, d.k % step == 0) << "1E" << d.k;
                if (d.k % step == 0) multiples.push_back(d.k);
            }
            EXPECT_EQ(labelled, multiples);
            // Labels every s decades, centred under their ticks: whether each stands half a box past the
            // last.
            auto apart = [&](int s) {
                LONG end = 0;
                bool any = false;
                for (const Decade& d : decades) {
                    if (d.k % s != 0) continue;
                    const LONG w = p.AdvanceWidth("1E" + std::to_string(d.k)), start = d.x - w / 2;
                    if (any && start < end + plot::CharBox / 2) return false;
                    any = true;
                    end = start + w;
                }
                return true;
            };
            EXPECT_TRUE(apart(step));
            const auto at = std::find(std::begin(steps), std::end(steps), step);
            if (at != std::begin(steps)) {
                EXPECT_FALSE(apart(*(at - 1))) << "every " << *(at - 1) << " would stand apart";
                continue;
            }
            for (const Decade& d : decades)
                for (int m = 2; m <= 9; ++m) {
                    const long double lambda = m * std::pow(10.0L, d.k);
                    if (lambda >= r.end) continue;
                    bool isLong = true;
                    EXPECT_GE(tickOf(lambda, isLong), 0) << m << "E" << d.k;
                    EXPECT_FALSE(isLong) << m << "E" << d.k;
                }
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
