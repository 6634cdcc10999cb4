/*
 * Gathers small pieces in one buffer and empties it before a piece that would not fit.
 */
#include "cairo/FileStream.h"

namespace platform::cairo {

bool StreamBuffer::Put(const unsigned char* data, std::size_t size) {
    if (bytes_.size() + size > Capacity) {
        if (!Flush()) return false;
        if (size >= Capacity) return file_.Write(data, size);
    }
    if (bytes_.capacity() < Capacity) bytes_.reserve(Capacity);
    bytes_.insert(bytes_.end(), data, data + size);
    return true;
}

bool StreamBuffer::Flush() {
    const bool ok = bytes_.empty() || file_.Write(bytes_.data(), bytes_.size());
    // Dropped even when the write failed, so a later flush never sends them twice.
    bytes_.clear();
    return ok && file_.Error() == 0;
}

}  // namespace platform::cairo
