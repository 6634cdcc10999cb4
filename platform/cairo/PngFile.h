#pragma once
// PNG files of cairo images, written for speed: an image of a plot is mostly
// runs of one colour, which run-length deflate packs as tightly as a slower level would, in a fraction of the
// time.

#include <cairo.h>

#include "core/prf/FileReplacement.h"

namespace platform::cairo {

// Writes an RGB24 image surface into the file as an 8-bit RGB PNG; false on any failure.
bool WritePng(FileOutput& file, cairo_surface_t* image);

}  // namespace platform::cairo
