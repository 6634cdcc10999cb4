/*
 * Draws on whatever device target_ gives at the moment of the call, asking again each time and
 * keeping no pointer between calls. Text and Erase also maintain cells_, which therefore holds the
 * fixed-pitch text written since the last Erase.
 */
#include "testing/TextCells.h"

#include <algorithm>
#include <cmath>

namespace platform::testing {

// Without a device of its own (the headless backend's windows) the cells are noted all the same.
double TextCellDevice::Width() const {
    Device* d = target_();
    return d ? d->Width() : 0;
}
double TextCellDevice::Height() const {
    Device* d = target_();
    return d ? d->Height() : 0;
}

double TextCellDevice::PelsPerUnit() const {
    Device* d = target_();
    // One, not zero as for the sizes, keeps scaling by this value neutral without a device.
    return d ? d->PelsPerUnit() : 1;
}

void TextCellDevice::Erase(LONG backColor) {
    cells_.clear();
    if (Device* d = target_()) d->Erase(backColor);
}

void TextCellDevice::Line(const Affine& toDevice, POINTL a, POINTL b, LONG color) {
    if (Device* d = target_()) d->Line(toDevice, a, b, color);
}

void TextCellDevice::StrokePath(const Affine& toDevice, const Affine& pageToDevice,
                                const std::vector<POINTL>& points, LONG width, LONG color) {
    if (Device* d = target_()) d->StrokePath(toDevice, pageToDevice, points, width, color);
}

void TextCellDevice::ModelTransformSet(const MATRIXLF& m) {
    if (Device* d = target_()) d->ModelTransformSet(m);
}

void TextCellDevice::Text(const TextRun& run) {
    if (Device* d = target_()) d->Text(run);
    // Such runs are drawn but not noted; a width of zero would also divide by zero below.
    if (IsOutline(run.font) || run.font.lAveCharWidth <= 0 || !run.toDevice.Drawable()) return;
    double x, y;
    run.toDevice.Apply(run.at.x, run.at.y, x, y);
    // Bounds the values so that the rounded results fit a 32-bit LONG.
    x = std::clamp(x, -1e9, 1e9);
    y = std::clamp(y, -1e9, 1e9);
    // Fixed-pitch text starts on a cell's left edge: its first cell is x / pitch + 1.
    LONG column = static_cast<LONG>(std::lround(x / run.font.lAveCharWidth)) + 1;
    auto& row = cells_[static_cast<LONG>(std::lround(y))];
    // One byte fills one cell, replacing what stood there: at x = 24 with pitch 8, "AB" takes
    // columns 4 and 5.
    for (std::size_t i = 0; i < run.text.size(); ++i)
        row[column + static_cast<LONG>(i)] = static_cast<unsigned char>(run.text[i]);
}

}  // namespace platform::testing
