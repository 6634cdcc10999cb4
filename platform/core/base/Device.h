#pragma once
// The one drawing interface of a presentation space. Three targets fill it:
// cairo on the window's image, cairo on a PDF page, and the recording.

#include <string>
#include <vector>

#include "core/base/Geometry.h"
#include "pm/gpi.h"
#include "pm/types.h"

namespace platform {

struct Rgb {
    double r, g, b;
};
// The colour a colour index draws in; never from a desktop theme.
Rgb ColorRgb(LONG color, bool background);
// The CLR_ name of a colour index, as the recording writes it.
const char* ColorName(LONG color);

// An outline font (drawn in a character box) rather than a fixed-pitch one.
inline bool IsOutline(const FATTRS& font) { return (font.fsFontUse & FATTR_FONTUSE_OUTLINE) != 0; }

// Text as the presentation space hands it to a device.
struct TextRun {
    FATTRS font{};          // the selected logical font (face "" for the default font)
    std::string text;       // code page 437 bytes
    POINTL at{};            // start of the baseline, world coordinates
    Affine toDevice;        // world → device, model transform included
    Affine pageToDevice;    // page → device
    SIZEF box{};            // character box, world units
    GRADIENTL angle{1, 0};  // character angle
    LONG mode = 0;          // character mode
    LONG color = 0;
    bool opaque = false;  // background mix overpaint
    LONG backColor = 0;
};

class Device {
  public:
    virtual ~Device() = default;
    // Device size in device units (pels; 1/96 inch on paper).
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    // Pels per device unit: what "one pel" is to a drawing that wants to be exact to the pel.
    virtual double PelsPerUnit() const { return 1; }
    virtual void Erase(LONG backColor) = 0;
    // A thin cosmetic line from a to b (world coordinates).
    virtual void Line(const Affine& toDevice, POINTL a, POINTL b, LONG color) = 0;
    // A path stroked with a geometric width in page units.
    virtual void StrokePath(const Affine& toDevice, const Affine& pageToDevice,
                            const std::vector<POINTL>& points, LONG width, LONG color) = 0;
    virtual void Text(const TextRun& run) = 0;
    // The recording notes a model transform before the records it applies to.
    virtual void ModelTransformSet(const MATRIXLF&) {}
};

}  // namespace platform
