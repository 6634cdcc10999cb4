#pragma once
// cairo's stream surfaces writing into a file of the platform's (a replacement or a private file).

#include <cairo.h>

#include "core/prf/FileReplacement.h"

namespace platform::cairo {

// The write function of cairo's *_create_for_stream, the closure being the FileOutput.
inline cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<FileOutput*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace platform::cairo
