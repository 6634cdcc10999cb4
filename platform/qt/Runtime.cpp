// The process entry: runs the program until DosExit unwinds to here.

#include "qt/Runtime.h"

#include <memory>

#include "core/base/Core.h"
#include "cups/Spooler.h"
#include "pm/run.h"
#include "pm/win.h"
#include "qt/QtBackend.h"

namespace platform::qt {
namespace {
QtBackend* installed = nullptr;
}

void InstallBackend() {
    if (installed) return;
    auto backend = std::make_unique<QtBackend>();
    installed = backend.get();
    SetBackend(std::move(backend));
    cups::InstallSpooler();
}

QtBackend* Installed() { return installed; }

}  // namespace platform::qt

namespace pm {

int RunProgram(void (*programMain)()) {
    platform::qt::InstallBackend();
    return platform::core::RunToExit(programMain);
}

}  // namespace pm
