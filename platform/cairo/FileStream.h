#pragma once
// cairo's stream surfaces writing into a file of the platform's (a replacement or a private file).

#include <cairo.h>

#include <cstddef>
#include <vector>

#include "core/prf/FileReplacement.h"

namespace platform::cairo {

// The write function of cairo's *_create_for_stream, the closure being the FileOutput.
inline cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<FileOutput*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

// What a stream surface writes, gathered and handed to the file in large pieces: cairo's PDF writer gives
// its output a few bytes at a time (some 340 pieces for one page of the plot), each a system call of its
// own when written through. Nothing reaches the file after the last Put until Flush.
class StreamBuffer {
  public:
    explicit StreamBuffer(FileOutput& file) : file_(file) {}
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    bool Put(const unsigned char* data, std::size_t size);
    // Writes what is gathered; false when that or an earlier step failed (the file keeps the cause).
    bool Flush();

  private:
    static constexpr std::size_t Capacity = 1 << 16;
    FileOutput& file_;
    std::vector<unsigned char> bytes_;
};

// The write function of cairo's *_create_for_stream, the closure being the StreamBuffer.
inline cairo_status_t WriteToBuffer(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<StreamBuffer*>(closure)->Put(data, length) ? CAIRO_STATUS_SUCCESS
                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace platform::cairo
