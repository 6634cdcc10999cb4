#pragma once
// The text-cell observer: a device that passes every call to the window's real device
// and notes the cells that fixed-pitch text leaves, as a user reads them.

#include <functional>
#include <map>

#include "core/base/Device.h"

namespace platform::testing {

// Baseline y (device pels from the bottom) → column (1-based) → character (code page 437).
using Cells = std::map<LONG, std::map<LONG, unsigned char>>;

class TextCellDevice final : public Device {
  public:
    // target gives the device to draw on now (a window's image is made anew on resize).
    explicit TextCellDevice(std::function<Device*()> target) : target_(std::move(target)) {}

    const Cells& Shown() const { return cells_; }

    double Width() const override;
    double Height() const override;
    double PelsPerUnit() const override;
    void Erase(LONG backColor) override;
    void Line(const Affine& toDevice, POINTL a, POINTL b, LONG color) override;
    void StrokePath(const Affine& toDevice, const Affine& pageToDevice, const std::vector<POINTL>& points,
                    LONG width, LONG color) override;
    void Text(const TextRun& run) override;
    void ModelTransformSet(const MATRIXLF& m) override;

  private:
    std::function<Device*()> target_;
    Cells cells_;
};

}  // namespace platform::testing
