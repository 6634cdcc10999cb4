#include "core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<std::string> ReadRegularFile(const char* path, std::size_t most) {
    // Opening a FIFO without O_NONBLOCK waits for a writer; the fstat then refuses it.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= most) {
        // What the fstat found, no more: a file growing meanwhile stays within the bound.
        std::string buf(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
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
