#pragma once
// Installing the Qt backend (tests that draw or measure text without the whole program use it).

namespace platform::qt {
void InstallBackend();
}
