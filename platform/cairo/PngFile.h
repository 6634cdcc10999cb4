#pragma once
// Writing files: whole writes, and PNG files of cairo images, written for speed: an image of a plot is mostly
// runs of one colour, which run-length deflate packs as tightly as a slower level would, in a fraction of the
// time.

#include <cairo.h>

#include <cstddef>

namespace platform::cairo {

// Writes all of data to the file descriptor (retrying short writes); false when the file takes no more.
bool WriteAll(int fd, const unsigned char* data, std::size_t size);

// Writes an RGB24 image surface to the file descriptor as an 8-bit RGB PNG; false on any failure.
bool WritePng(int fd, cairo_surface_t* image);

}  // namespace platform::cairo
