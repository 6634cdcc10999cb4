#pragma once
// Font faces for the platform's face names, through fontconfig and cairo-ft,
// with metrics taken from unhinted outlines.

#include <cairo.h>

#include <bitset>
#include <string>

#include "core/base/Backend.h"
#include "pm/types.h"

namespace platform::cairo {

struct Face {
    cairo_font_face_t* face = nullptr;
    // Per unit of font size, from the unhinted outlines.
    double ascent = 0;
    double descent = 0;
    double monoAdvance = 0;                    // advance of a digit (every glyph, in a fixed-pitch face)
    cairo_scaled_font_t* reference = nullptr;  // the face at the measuring size, kept with its glyph metrics

    // The glyph of a code page 437 character, looked up on its first use: outline text never needs it.
    unsigned long Glyph(unsigned char c) const;

  private:
    mutable unsigned long glyphs_[256] = {};
    mutable std::bitset<256> known_;
};

// The face a FATTRS names, by the platform's own table.
const Face& FaceFor(const FATTRS& font);
// Font options for both measuring and drawing: no hinting of metrics or outlines.
const cairo_font_options_t* FontOptions();

// A fixed-pitch console font drawn at this size makes ascent + descent the requested height.
double FixedPitchSize(const FATTRS& font);
// Its descent in whole pels: the cells' lower edge lies this far below the baseline.
LONG FixedPitchDescent(const FATTRS& font);

// Advance of an outline text at em size 1 (to be scaled by the character box width).
double OutlineAdvance(const Face& face, const std::string& utf8);

// The metrics and text extents a backend reports for a font.
void QueryFontMetrics(const FATTRS& font, FONTMETRICS& out);
TextMeasure MeasureFontText(const FATTRS& font, const SIZEF& box, const std::string& text);

}  // namespace platform::cairo
