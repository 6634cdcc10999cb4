#include "tests/support/Files.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace support {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string TempPath(const std::string& name) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/veltra-" + std::to_string(getpid()) + "-" + name;
}

}  // namespace support
