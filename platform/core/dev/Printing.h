#pragma once
// Queued device contexts on the spooler's queues.

#include <string>

#include "core/base/Backend.h"

namespace platform {

// The queue a request names when it asks for the standard driver and data type, else empty:
// the spooler's one driver serves every queue.
std::string StandardQueue(const DevOpenRequest& request);

}  // namespace platform
