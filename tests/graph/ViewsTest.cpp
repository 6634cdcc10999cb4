// The views of the system menu read back from the recording: what each shows against Planck's law worked out
// here, and that they leave the frame's own conventions (ticks, one text a label, one path a curve) intact.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PlotPass.h"
#include "graph/PlotFrame.h"
#include "tests/support/Planck.h"

namespace graphtest {
namespace {

using support::ReferenceRadiance;

std::vector<Record> Curves(const PlotPass& p) {
    auto paths = p.Of(Kind::Path);
    // The axes come first; a legend's colour strokes have two points.
    std::vector<Record> curves;
    for (std::size_t i = 1; i < paths.size(); ++i)
        if (paths[i].points.size() > 3) curves.push_back(paths[i]);
    return curves;
}

// Hot curves at long wavelengths, where the plot's own arithmetic gives infinity: with the logarithmic
// radiance axis they lie along its bottom, as their radiance (about 1e-48 W/m²/µm) is far below it.
TEST(LogRadianceAxis, ARadianceBelowTheBottomLiesOnIt) {
    for (auto [start, end] : {std::pair{1e15, 2e15}, std::pair{1e11, 2e11}}) {
        SCOPED_TRACE(start);
        Views log;
        log.logRadiance = true;
        PlotPass p(Plot{{4e8f, 5000}, start, end, 800, 600, false, false, log});
        auto curves = Curves(p);
        ASSERT_EQ(curves.size(), 2u);
        for (const auto& curve : curves)
            for (const auto& pt : curve.points) EXPECT_EQ(pt.y, plot::AxisBottom) << pt.x;
    }
}

}  // namespace
}  // namespace graphtest
