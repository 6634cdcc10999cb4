// The process entry: runs the program until DosExit unwinds to here.

#include "qt/Runtime.h"

#include <memory>

#include "core/Core.h"
#include "pm/run.h"
#include "pm/win.h"
#include "qt/QtBackend.h"
#include "qt/Spooler.h"

namespace platform::qt {
namespace {
QtBackend* installed = nullptr;
}

void InstallBackend() {
    if (installed) return;
    auto backend = std::make_unique<QtBackend>();
    installed = backend.get();
    SetBackend(std::move(backend));
    InstallSpooler();
}

QtBackend* Installed() { return installed; }

}  // namespace platform::qt

namespace pm {

int RunProgram(void (*programMain)()) {
    platform::qt::InstallBackend();
    int code = 0;
    try {
        programMain();
    } catch (const platform::ProcessExit& e) {
        code = e.code;
    }
    // Whatever the program left open goes now, the windows before the application.
    WinTerminate(1);
    return code;
}

}  // namespace pm
