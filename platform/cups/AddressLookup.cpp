#include "cups/AddressLookup.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace platform::cups {
namespace {

// Shared by the print and the lookup's thread, which frees it (and the answer, if nobody takes it) last.
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false, abandoned = false;
    http_addrlist_t* addresses = nullptr;
};

void LookUp(const CupsLibrary* cups, std::string host, std::string service,
            std::shared_ptr<Pending> pending) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    http_addrlist_t* addresses = cups->httpAddrGetList(host.c_str(), AF_UNSPEC, service.c_str());
    std::lock_guard<std::mutex> lock(pending->mutex);
    if (pending->abandoned) {
        cups->httpAddrFreeList(addresses);
        return;
    }
    pending->addresses = addresses;
    pending->finished = true;
    pending->done.notify_one();
}

}  // namespace

AddressLookup LookUpAddresses(const CupsLibrary& cups, const char* host, int port,
                              std::chrono::steady_clock::time_point deadline) {
    const std::string service = std::to_string(port);
    AddressLookup result;
    // A local socket's path is no name to look up.
    if (!host || host[0] == '/') {
        result.addresses = cups.httpAddrGetList(host, AF_UNSPEC, service.c_str());
        return result;
    }
    auto pending = std::make_shared<Pending>();
    try {
        std::thread(LookUp, &cups, std::string(host), service, pending).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the lookup as libcups itself would make it.
        result.addresses = cups.httpAddrGetList(host, AF_UNSPEC, service.c_str());
        return result;
    }
    std::unique_lock<std::mutex> lock(pending->mutex);
    if (pending->done.wait_until(lock, deadline, [&] { return pending->finished; })) {
        result.addresses = pending->addresses;
    } else {
        pending->abandoned = true;
        result.late = true;
    }
    return result;
}

}  // namespace platform::cups
