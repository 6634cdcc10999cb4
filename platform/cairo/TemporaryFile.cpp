/*
 * Carries one descriptor and one name through a file's making: Make, then the writes, then
 * PutInPlace. The steps share error_, so after a failed write later writes, Close and PutInPlace
 * fail too, and the destructor removes the file.
 */
#include "cairo/TemporaryFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform::cairo {

TemporaryFile::~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool TemporaryFile::Make(const std::string& pattern, int suffixLength) {
    std::string path = pattern;
    fd_ = ::mkstemps(path.data(), suffixLength);
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    // Set only on success, so the destructor never unlinks a name that was not made.
    path_ = path;
    return true;
}

void TemporaryFile::TakeUmaskMode() {
    // The umask can be read here only by setting it, so it is put back at once; 022 gives mode
    // 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
}

bool TemporaryFile::Write(const void* data, std::size_t size) {
    auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0 && error_ == 0) {
        ssize_t n = ::write(fd_, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing counts as a full disk, else the loop might not end.
            Fail(n < 0 ? errno : ENOSPC);
            break;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return error_ == 0;
}

cairo_status_t TemporaryFile::CairoWrite(void* closure, const unsigned char* data, unsigned int length) {
    return static_cast<TemporaryFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                     : CAIRO_STATUS_WRITE_ERROR;
}

void TemporaryFile::Fail(int error) {
    if (error_ == 0) error_ = error;
}

bool TemporaryFile::Close() {
    if (fd_ >= 0) {
        const int fd = fd_;
        // Cleared before closing, so a failed close is not repeated on a number that may since
        // belong to another file.
        fd_ = -1;
        if (::close(fd) != 0) Fail(errno);
    }
    return error_ == 0;
}

bool TemporaryFile::PutInPlace(const std::string& target) {
    if (!Close()) return false;
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        Fail(errno);
        return false;
    }
    path_.clear();
    return true;
}

}  // namespace platform::cairo
