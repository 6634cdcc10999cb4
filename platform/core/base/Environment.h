#pragma once
// The process environment as the platform reads it.

#include <cstdlib>
#include <string>

namespace platform {

// A variable's value; empty when it is not set.
inline std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace platform
