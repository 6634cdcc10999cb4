#pragma once
// Reading a file that comes from outside: only a regular file is read, and only up to a bound, so that a
// FIFO or a device in its place (named by mistake or linked there) neither blocks nor floods.

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The whole content of the regular file at path (links followed); none when it cannot be opened, is
// something else than a regular file or holds more than most bytes.
std::optional<std::string> ReadRegularFile(const char* path, std::size_t most);

}  // namespace platform
