#pragma once
// PNG files of cairo images, written for speed: an image of a plot is mostly
// runs of one colour, which run-length deflate packs as tightly as a slower level would, in a fraction of the
// time. The rows may come in bands, each an image of its own, so that a large image never lies whole in
// memory.

#include <cairo.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "core/prf/FileReplacement.h"

namespace platform::cairo {

// An 8-bit RGB PNG of width × height pels, its rows given top to bottom.
class PngWriter {
  public:
    explicit PngWriter(FileOutput& file) : file_(file) {}
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // The signature and the header; false on any failure.
    bool Begin(int width, int height);
    // The rows of an RGB24 image surface as wide as the PNG, next after those given before.
    bool Rows(cairo_surface_t* image);
    // The last of the data and the end; false on any failure or when not every row was given.
    bool Finish();

  private:
    bool Drain(int flush);

    FileOutput& file_;
    z_stream z_{};
    bool started_ = false, ok_ = false;
    int width_ = 0, height_ = 0, given_ = 0;
    std::vector<std::uint32_t> previous_;  // the row above as the image holds it; zeros above the first
    std::vector<unsigned char> filtered_, out_;
};

// Writes an RGB24 image surface into the file as an 8-bit RGB PNG; false on any failure.
bool WritePng(FileOutput& file, cairo_surface_t* image);

}  // namespace platform::cairo
