#pragma once
// A page drawn first into a recording and laid onto the sheet when it ends, so that a drawing larger
// than the sheet's usable area can be shrunk to fit it: printed pages and A4 document files.

#include <cairo.h>

#include "cairo/CairoDevice.h"
#include "core/base/Device.h"

namespace platform::cairo {

// The page: the erase that begins it is the sheet's colour, not part of the drawing, so the
// recording's ink is the drawing alone. scale: recording units per device unit.
class RecordedPage final : public CairoDevice {
  public:
    RecordedPage(double width, double height, double scale);
    void Erase(LONG backColor) override {
        erased_ = true;
        background_ = ColorRgb(backColor, true);
    }
    bool Erased() const { return erased_; }
    Rgb Background() const { return background_; }

  private:
    bool erased_ = false;
    Rgb background_{};
};

// The margins of the sheet's usable area, in the recording's units.
struct Margins {
    double left = 0, right = 0, top = 0, bottom = 0;
};

// What of the margins a drawing laid as drawn may reach: a file's sheet margin is only the program's
// choice, so a drawing on the sheet and no larger than the usable area may reach into it; a printer cannot
// print in its margins, so a print must keep clear of them.
enum class MarginUse { MayBeReached, KeptClear };

// Where the recorded drawing goes on a sheet of pageW × pageH (the recording's units, y down from the
// top): as drawn while its ink lies on the sheet and is no larger than the usable area (with KeptClear:
// while it lies inside the usable area), else shrunk about the sheet's bottom left just enough and moved
// the least that brings it inside the usable area.
cairo_matrix_t Placement(cairo_surface_t* recording, double pageW, double pageH, Margins margins,
                         MarginUse use);

// Paints the page's sheet colour (when it was erased) and the drawing, placed, onto the sheet's surface;
// sheetScale: the sheet's units per recording unit.
void LayOnto(cairo_surface_t* sheet, double sheetScale, RecordedPage& page, double pageW, double pageH,
             Margins margins, MarginUse use);

}  // namespace platform::cairo
