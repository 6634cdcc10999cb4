#pragma once
// Files the tests write and read back.

#include <filesystem>
#include <string>

namespace support {

// The whole content of a file; empty when it cannot be read.
std::string Slurp(const std::filesystem::path& path);

// A scratch file path unique to this process (under TMPDIR, else /tmp).
std::string TempPath(const std::string& name);

}  // namespace support
