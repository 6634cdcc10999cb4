/*
 * Takes the current spooler out, wraps it and installs the wrapper, keeping a reference from
 * before ownership moves.
 */
#include "testing/DeviceOpenRecorder.h"

namespace platform::testing {

DeviceOpenRecorder& InstallDeviceOpenRecorder() {
    auto recorder = std::make_unique<DeviceOpenRecorder>(TakeSpooler());
    DeviceOpenRecorder& r = *recorder;
    SetSpooler(std::move(recorder));
    return r;
}

}  // namespace platform::testing
