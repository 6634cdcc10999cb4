#include "testing/TextCells.h"

#include <algorithm>
#include <cmath>


namespace platform::testing {

double TextCellDevice::Width() const { return target_()->Width(); }
double TextCellDevice::Height() const { return target_()->Height(); }

void TextCellDevice::Erase(LONG backColor) {
    cells_.clear();
    target_()->Erase(backColor);
}

void TextCellDevice::Line(const Affine& toDevice, POINTL a, POINTL b, LONG color) {
    target_()->Line(toDevice, a, b, color);
}

void TextCellDevice::StrokePath(const Affine& toDevice, const Affine& pageToDevice,
                                const std::vector<POINTL>& points, LONG width, LONG color) {
    target_()->StrokePath(toDevice, pageToDevice, points, width, color);
}

void TextCellDevice::ModelTransformSet(const MATRIXLF& m) { target_()->ModelTransformSet(m); }

void TextCellDevice::Text(const TextRun& run) {
    target_()->Text(run);
    if (IsOutline(run.font) || run.font.lAveCharWidth <= 0 || !run.toDevice.Drawable()) return;
    double x, y;
    run.toDevice.Apply(run.at.x, run.at.y, x, y);
    x = std::clamp(x, -1e9, 1e9);
    y = std::clamp(y, -1e9, 1e9);
    // Fixed-pitch text starts on a cell's left edge: its first cell is x / pitch + 1.
    LONG column = static_cast<LONG>(std::lround(x / run.font.lAveCharWidth)) + 1;
    auto& row = cells_[static_cast<LONG>(std::lround(y))];
    for (std::size_t i = 0; i < run.text.size(); ++i)
        row[column + static_cast<LONG>(i)] = static_cast<unsigned char>(run.text[i]);
}

}  // namespace platform::testing
