#pragma once
// The recording surface, the platform's metafile: every primitive in the world coordinates the program
// passed (before any model transform) with its attributes, written as the JSON records of the driver's
// recording format. Tests of the graph read it instead of pixels.

#include <ostream>
#include <string>
#include <vector>

#include "core/base/Device.h"
#include "pm/types.h"

namespace platform {

struct Record {
    enum class Kind { Line, Path, Text, Transform };
    Kind kind = Kind::Line;
    std::vector<POINTL> points;  // line: from, to; path: every point; text: the start point
    LONG color = 0;
    LONG width = 0;    // path: the geometric width at the stroke
    std::string text;  // text: code page 437 bytes as the program passed them
    GRADIENTL angle{1, 0};
    SIZEF box{};
    MATRIXLF matrix{};
};

class Recording final : public Device {
  public:
    // width, height: the device size in pels (the client size the pass maps its page onto).
    explicit Recording(double width = 0, double height = 0) : width_(width), height_(height) {}

    double Width() const override { return width_; }
    double Height() const override { return height_; }

    // An erase leaves no record; the count tells tests that it happened.
    void Erase(LONG backColor) override;
    void Line(const Affine& toDevice, POINTL a, POINTL b, LONG color) override;
    void StrokePath(const Affine& toDevice, const Affine& pageToDevice, const std::vector<POINTL>& points,
                    LONG width, LONG color) override;
    void Text(const TextRun& run) override;
    void ModelTransformSet(const MATRIXLF& m) override;

    const std::vector<Record>& Records() const { return records_; }
    int Erases() const { return erases_; }
    void Clear();

    // The records as one JSON array, one record a line.
    void WriteJson(std::ostream& out) const;
    std::string Json() const;

  private:
    double width_, height_;
    std::vector<Record> records_;
    int erases_ = 0;
};

// One record in the recording format, e.g. {"op":"line","from":[1500,1500],"to":[1500,1380],...}.
std::string RecordJson(const Record& r);

// A presentation space on a device context that draws into the recording: page 11000 × 8500 PU_ARBITRARY,
// as a printer's. The recording must outlive it; DestroyRecordingPS releases the space and its context.
HPS CreateRecordingPS(Recording& recording);
void DestroyRecordingPS(HPS hps);

}  // namespace platform
