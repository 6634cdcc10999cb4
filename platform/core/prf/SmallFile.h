#pragma once
// Small text files from outside (profiles, settings): read only when they are regular files and no larger
// than the caller's bound, without blocking, so that a FIFO or a device in their place neither holds nor
// floods the program.

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The whole file; none when it cannot be opened, is not a regular file or is larger than limit.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit);

}  // namespace platform
