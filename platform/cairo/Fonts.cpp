/*
 * Turns a FATTRS into a cairo face and answers how large its text is. FaceFor reduces the request
 * to a family and weight, makes the face through fontconfig on first use and keeps it;
 * QueryFontMetrics and MeasureFontText start there. Metrics are held per unit of font size, so
 * they must be multiplied by a size. Fixed-pitch fonts derive that size from the requested height,
 * outline fonts take it from the height or the character box.
 */
#include "cairo/Fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "cairo/FontMatches.h"
#include "core/base/CodePage437.h"
#include "core/base/Device.h"
#include "pm/gpi.h"

namespace platform::cairo {
namespace {

// Measuring at 1000 and dividing gives metrics per unit of size: an advance of 602 becomes 0.602.
constexpr double kReferenceSize = 1000.0;

struct FaceKey {
    std::string family;
    int weight;
    bool operator<(const FaceKey& o) const {
        return family != o.family ? family < o.family : weight < o.weight;
    }
};

// strnlen bounds the read because a name may fill its field with no terminator. The bold flag
// counts only for the default family: the two names listed fix their own weight, and any other
// name, even an empty one, becomes DejaVu Sans.
FaceKey KeyFor(const FATTRS& font) {
    std::string name(font.szFacename, strnlen(font.szFacename, FACESIZE));
    if (name == "System Monospaced") return {"DejaVu Sans Mono", FC_WEIGHT_REGULAR};
    if (name == "Helvetica Bold") return {"Helvetica", FC_WEIGHT_BOLD};
    return {"DejaVu Sans", (font.fsSelection & FATTR_SEL_BOLD) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR};
}

// The face at the measuring size; its status says whether cairo could load the font file.
cairo_scaled_font_t* ReferenceFont(cairo_font_face_t* face) {
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, kReferenceSize, kReferenceSize);
    cairo_matrix_init_identity(&identity);
    return cairo_scaled_font_create(face, &size, &identity, FontOptions());
}

// Tries the kept match first and asks afresh when cairo cannot load it; the second answer is taken
// whatever its status. If that fails too, cairo reports zero extents and the metrics come out as
// zero.
Face MakeFace(const FaceKey& key) {
    const auto prepare = [](FcPattern* p) { FcPatternAddBool(p, FC_HINTING, FcFalse); };
    Face f;
    cairo_scaled_font_t* scaled = nullptr;
    // A kept match naming a file that is no usable font (replaced, or the cache made by hand) would draw
    // no text at all: fontconfig is asked afresh.
    for (bool fresh : {false, true}) {
        FcPattern* match = MatchFont(key.family, key.weight, prepare, fresh);
        if (!match) match = FcPatternCreate();
        f.face = cairo_ft_font_face_create_for_pattern(match);
        FcPatternDestroy(match);
        scaled = ReferenceFont(f.face);
        if (fresh || (cairo_font_face_status(f.face) == CAIRO_STATUS_SUCCESS &&
                      cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS))
            break;
        // Only the rejected first pair is released; the pair the loop ends with goes into the
        // Face.
        cairo_scaled_font_destroy(scaled);
        cairo_font_face_destroy(f.face);
    }
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(scaled, &fe);
    cairo_text_extents_t te;
    cairo_scaled_font_text_extents(scaled, "0", &te);
    // Kept for measuring: a scaled font made anew for each text would load its glyphs again each time.
    f.reference = scaled;
    f.ascent = fe.ascent / kReferenceSize;
    f.descent = fe.descent / kReferenceSize;
    f.monoAdvance = te.x_advance / kReferenceSize;
    return f;
}

}  // namespace

const cairo_font_options_t* FontOptions() {
    static cairo_font_options_t* options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        return o;
    }();
    return options;
}

// A character is marked known before the lookup, so a failed one is not repeated: it keeps index
// 0, as does one whose text makes no glyph or several.
unsigned long Face::Glyph(unsigned char c) const {
    // Glyph indexes do not depend on the size: each character is looked up once.
    if (known_[c]) return glyphs_[c];
    known_[c] = true;
    std::string utf8 = Cp437ToPrintableUtf8(std::string(1, static_cast<char>(c)));
    cairo_glyph_t* glyph = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(reference, 0, 0, utf8.c_str(), static_cast<int>(utf8.size()), &glyph,
                                         &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1)
        glyphs_[c] = glyph[0].index;
    cairo_glyph_free(glyph);
    return glyphs_[c];
}

// Returned references stay valid as faces are added: a std::map does not move its elements, and
// nothing is erased.
const Face& FaceFor(const FATTRS& font) {
    static std::map<FaceKey, Face> faces;
    FaceKey key = KeyFor(font);
    auto it = faces.find(key);
    if (it == faces.end()) it = faces.emplace(key, MakeFace(key)).first;
    return it->second;
}

// With ascent 0.95 and descent 0.25, a height of 18 gives 18 / 1.2 = 15, and FixedPitchDescent
// then rounds 3.75 to 4. A face without extents gives 0 instead of dividing by zero.
double FixedPitchSize(const FATTRS& font) {
    const Face& f = FaceFor(font);
    double extent = f.ascent + f.descent;
    return extent > 0 ? font.lMaxBaselineExt / extent : 0;
}

LONG FixedPitchDescent(const FATTRS& font) {
    return static_cast<LONG>(std::lround(FaceFor(font).descent * FixedPitchSize(font)));
}

// This is the advance, not the ink's width, so spaces at either end count.
double OutlineAdvance(const Face& face, const std::string& utf8) {
    cairo_text_extents_t te;
    cairo_scaled_font_text_extents(face.reference, utf8.c_str(), &te);
    return te.x_advance / kReferenceSize;
}

void QueryFontMetrics(const FATTRS& font, FONTMETRICS& out) {
    out = FONTMETRICS{};
    std::memcpy(out.szFacename, font.szFacename, FACESIZE - 1);
    const Face& face = FaceFor(font);
    if (IsOutline(font)) {
        double size = font.lMaxBaselineExt > 0 ? font.lMaxBaselineExt : 12;
        out.lEmHeight = static_cast<LONG>(std::lround(size));
        out.lMaxAscender = static_cast<LONG>(std::lround(face.ascent * size));
        out.lMaxDescender = static_cast<LONG>(std::lround(face.descent * size));
        // Summed from the rounded parts so that they agree: at size 13, ascent 0.95 and descent
        // 0.25 give 12 + 3 = 15, though 15.6 would round to 16.
        out.lMaxBaselineExt = out.lMaxAscender + out.lMaxDescender;
        out.lAveCharWidth = out.lMaxCharInc = static_cast<LONG>(std::lround(face.monoAdvance * size));
        return;
    }
    double size = FixedPitchSize(font);
    out.lEmHeight = static_cast<LONG>(std::lround(size));
    out.lMaxAscender = static_cast<LONG>(std::lround(face.ascent * size));
    out.lMaxDescender = FixedPitchDescent(font);
    out.lMaxBaselineExt = font.lMaxBaselineExt;
    out.lAveCharWidth = out.lMaxCharInc = font.lAveCharWidth;
}

TextMeasure MeasureFontText(const FATTRS& font, const SIZEF& box, const std::string& text) {
    const Face& face = FaceFor(font);
    TextMeasure m;
    if (IsOutline(font)) {
        // The box is 16.16 fixed point: 786432 is 12.0.
        double bx = box.cx / 65536.0, by = box.cy / 65536.0;
        m.advance = OutlineAdvance(face, Cp437ToPrintableUtf8(text)) * bx;
        m.ascent = face.ascent * by;
        m.descent = face.descent * by;
        return m;
    }
    // One byte is one cell, so ten characters 8 wide advance 80; the box plays no part here.
    m.advance = static_cast<double>(font.lAveCharWidth) * static_cast<double>(text.size());
    double size = FixedPitchSize(font);
    m.ascent = face.ascent * size;
    m.descent = face.descent * size;
    return m;
}

}  // namespace platform::cairo
