// The recording surface: primitives kept in world coordinates, written as JSON records.

#include "core/gpi/Recording.h"

#include <cstdio>
#include <sstream>

#include "core/base/CodePage437.h"
#include "core/gpi/DeviceContext.h"
#include "core/gpi/PresentationSpace.h"
#include "pm/dev.h"
#include "pm/gpi.h"

namespace platform {
namespace {

// Keeps what a presentation space draws as a list of records instead of pixels, and turns that
// list into a JSON array. CreateRecordingPS puts a recording behind a device context, so ordinary
// GPI calls reach it as they would reach another device, and records are added in call order. The
// helpers append pieces to one string, which RecordJson assembles for each record. The recording
// outlives its presentation space, so it can be written before or after DestroyRecordingPS.
void Point(std::string& out, POINTL p) {
    out += '[';
    out += std::to_string(p.x);
    out += ',';
    out += std::to_string(p.y);
    out += ']';
}

// Reals exactly, as %.17g (FIXED values are short binary fractions, so this is their plain decimal form).
void Real(std::string& out, double v) {
    // Seventeen digits with sign, point and exponent take at most 24 characters, so the buffer has
    // room to spare.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    out += buf;
}

void Fixed(std::string& out, FIXED f) { Real(out, f / 65536.0); }

void Color(std::string& out, LONG color) {
    out += "\"color\":\"";
    out += ColorName(color);
    out += '"';
}

// A JSON string of UTF-8 text: quotes, backslashes and control codes escaped.
void String(std::string& out, const std::string& utf8) {
    out += '"';
    // Unsigned, so bytes of multi-byte UTF-8 characters compare above 0x7F and pass unchanged. As
    // negative signed values they would be taken for control codes.
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

}  // namespace

// An erase is counted but leaves no record, and earlier records stay.
void Recording::Erase(LONG) { ++erases_; }

// The transform is ignored, so the points stay in world coordinates; a reader must apply the
// preceding transform records itself.
void Recording::Line(const Affine&, POINTL a, POINTL b, LONG color) {
    Record r;
    r.kind = Record::Kind::Line;
    r.points = {a, b};
    r.color = color;
    records_.push_back(std::move(r));
}

void Recording::StrokePath(const Affine&, const Affine&, const std::vector<POINTL>& points, LONG width,
                           LONG color) {
    Record r;
    r.kind = Record::Kind::Path;
    r.points = points;
    r.width = width;
    r.color = color;
    records_.push_back(std::move(r));
}

// The font, mode and background of the run are not kept. The text stays in its original code page
// until RecordJson converts it.
void Recording::Text(const TextRun& run) {
    Record r;
    r.kind = Record::Kind::Text;
    r.points = {run.at};
    r.text = run.text;
    r.angle = run.angle;
    r.box = run.box;
    r.color = run.color;
    records_.push_back(std::move(r));
}

void Recording::ModelTransformSet(const MATRIXLF& m) {
    Record r;
    r.kind = Record::Kind::Transform;
    r.matrix = m;
    records_.push_back(std::move(r));
}

void Recording::Clear() {
    records_.clear();
    erases_ = 0;
}

// The kind decides which fields are read. A line needs two points and a text one; at() throws if
// they are missing.
std::string RecordJson(const Record& r) {
    std::string out;
    switch (r.kind) {
        case Record::Kind::Line:
            out += "{\"op\":\"line\",\"from\":";
            Point(out, r.points.at(0));
            out += ",\"to\":";
            Point(out, r.points.at(1));
            out += ',';
            Color(out, r.color);
            out += ",\"width\":\"cosmetic\"}";
            break;
        case Record::Kind::Path:
            out += "{\"op\":\"path\",\"points\":[";
            for (std::size_t i = 0; i < r.points.size(); ++i) {
                // The comma goes before each point but the first, so an empty path still gives a
                // valid empty array.
                if (i) out += ',';
                Point(out, r.points[i]);
            }
            out += "],";
            Color(out, r.color);
            out += ",\"width\":";
            out += std::to_string(r.width);
            out += '}';
            break;
        case Record::Kind::Text:
            out += "{\"op\":\"text\",\"at\":";
            Point(out, r.points.at(0));
            out += ",\"text\":";
            String(out, Cp437ToUtf8(r.text));
            out += ",\"angle\":[";
            out += std::to_string(r.angle.x);
            out += ',';
            out += std::to_string(r.angle.y);
            out += "],\"box\":[";
            Fixed(out, r.box.cx);
            out += ',';
            Fixed(out, r.box.cy);
            out += "],";
            Color(out, r.color);
            out += '}';
            break;
        case Record::Kind::Transform: {
            // Nine numbers, row by row. The four FIXED elements are written as reals, so 65536
            // appears as 1, and the LONG ones as plain integers.
            const MATRIXLF& m = r.matrix;
            out += "{\"op\":\"transform\",\"matrix\":[";
            Fixed(out, m.fxM11);
            out += ',';
            Fixed(out, m.fxM12);
            out += ',' + std::to_string(m.lM13) + ',';
            Fixed(out, m.fxM21);
            out += ',';
            Fixed(out, m.fxM22);
            out += ',' + std::to_string(m.lM23) + ',' + std::to_string(m.lM31) + ',' +
                   std::to_string(m.lM32) + ',' + std::to_string(m.lM33) + "]}";
            break;
        }
    }
    return out;
}

void Recording::WriteJson(std::ostream& out) const {
    if (records_.empty()) {
        out << "[]\n";
        return;
    }
    out << "[\n";
    // One record per line, with no comma after the last, which JSON does not allow.
    for (std::size_t i = 0; i < records_.size(); ++i)
        out << RecordJson(records_[i]) << (i + 1 < records_.size() ? ",\n" : "\n");
    out << "]\n";
}

std::string Recording::Json() const {
    std::ostringstream s;
    WriteJson(s);
    return s.str();
}

HPS CreateRecordingPS(Recording& recording) {
    DeviceContext dc;
    dc.type = OD_METAFILE;
    // The context only points at the recording and does not own it, so the caller must keep it
    // alive until DestroyRecordingPS.
    dc.device = &recording;
    HDC hdc = NewDc(std::move(dc));
    SIZEL page{11000, 8500};
    HPS hps = GpiCreatePS(NULLHANDLE, hdc, &page, PU_ARBITRARY | GPIT_MICRO | GPIA_ASSOC);
    // Without a space no handle would lead back to the context, so it is removed here.
    if (!hps) DeleteDc(hdc);
    return hps;
}

void DestroyRecordingPS(HPS hps) {
    PresentationSpace* ps = FindPs(hps);
    if (!ps) return;
    // Read before the space is destroyed, because ps points into it.
    HDC hdc = ps->dc;
    GpiDestroyPS(hps);
    if (hdc) DeleteDc(hdc);
}

}  // namespace platform
