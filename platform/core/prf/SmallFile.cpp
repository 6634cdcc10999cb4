/*
 * Reads a regular file into a string in one go, testing its type and size on the open descriptor,
 * so that the file tested is the file read.
 */
#include "core/prf/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {

std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= limit) {
        std::string buf(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        // A read may return fewer bytes than asked, so the loop goes on from where it stopped; at
        // an early end of file the buffer is cut to what came.
        while (got < buf.size()) {
            ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        buf.resize(got);
        text = std::move(buf);
    }
    ::close(fd);
    return text;
}

}  // namespace platform
