#pragma once
// A file made under a temporary name and written whole, then put in place by a rename or removed when it
// goes, so that a reader never sees half of it and a failed write leaves nothing behind. Each failure is
// kept as its errno, the first one standing: what follows from it would only hide the cause.

#include <cairo.h>

#include <cstddef>
#include <string>

namespace platform::cairo {

class TemporaryFile {
  public:
    TemporaryFile() = default;
    ~TemporaryFile();  // closes the file and removes it, unless it was put in place
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes the file from a template whose six X's, followed by suffixLength more characters, become a
    // name of its own; false (Error() says why) when it cannot be made.
    bool Make(const std::string& pattern, int suffixLength = 0);
    // Gives the file the mode a newly made file has under the umask, not mkstemp's owner-only one.
    void TakeUmaskMode();
    const std::string& Path() const { return path_; }

    // Writes all of data (retrying short writes); false when this or an earlier step failed.
    bool Write(const void* data, std::size_t size);
    // Write for cairo's stream surfaces, the closure being the file.
    static cairo_status_t CairoWrite(void* closure, const unsigned char* data, unsigned int length);
    // A failure found elsewhere, as an errno.
    void Fail(int error);
    int Error() const { return error_; }

    // Closes the file; false when that or an earlier step failed.
    bool Close();
    // Closes the file and renames it to target; false when that or an earlier step failed.
    bool PutInPlace(const std::string& target);

  private:
    std::string path_;  // empty once put in place
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace platform::cairo
