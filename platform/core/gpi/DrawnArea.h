#pragma once
// The device pels a drawing call can touch, worked out from what it draws, so a window
// shows only what changed. Each bound holds every pel the cairo target may change
// (antialiasing included); a drawing that cannot be bounded gives the whole device.

#include <vector>

#include "core/base/Device.h"
#include "pm/types.h"

namespace platform {

RECTL WholeArea(const Device& device);
RECTL TextArea(const Device& device, const TextRun& run);
RECTL LineArea(const Device& device, const Affine& toDevice, POINTL a, POINTL b);
RECTL PathArea(const Device& device, const Affine& toDevice, const Affine& pageToDevice,
               const std::vector<POINTL>& points, LONG width);

}  // namespace platform
