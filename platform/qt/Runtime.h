#pragma once
// Installing the Qt backend and the CUPS spooler (tests that draw, measure text or print
// without the whole program use it).

namespace platform::qt {
void InstallBackend();
}
