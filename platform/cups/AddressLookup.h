#pragma once
// The print server's addresses, looked up within the print's deadline. The system's resolver takes as
// long as its configuration says (10 s with glibc's defaults when no name server answers, minutes with a
// slow one), and libcups would look the name up inside its connect, where no deadline reaches: so the
// lookup runs on a thread of its own, which the print leaves to finish by itself at the deadline. The
// thread handles no signals and touches nothing of the print's.

#include <chrono>

#include "cups/CupsLibrary.h"

namespace platform::cups {

struct AddressLookup {
    http_addrlist_t* addresses = nullptr;  // the caller's, for httpAddrFreeList; null when none came
    bool late = false;                     // the deadline came first
};

// The addresses of host (a name, a numeric address or a local socket's path) for port.
AddressLookup LookUpAddresses(const CupsLibrary& cups, const char* host, int port,
                              std::chrono::steady_clock::time_point deadline);

}  // namespace platform::cups
