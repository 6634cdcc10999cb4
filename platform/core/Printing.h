#pragma once
// Queued device contexts on the spooler's queues.

#include <cstring>
#include <string>

#include "pm/types.h"

namespace platform {

// What the last DevOpenDC was given, as the call saw it (tests read it to check the caller).
struct DevOpenRecord {
    bool called = false;
    LONG type = 0;
    std::string token;
    LONG count = 0;
    bool hasData = false;
    std::string logAddress, driverName, dataType;
    bool hasLogAddress = false, hasDriverName = false, hasDataType = false;
    bool hasDrivData = false;
    DRIVDATA drivData{};  // copied as passed
};
const DevOpenRecord& LastDevOpen();

}  // namespace platform
