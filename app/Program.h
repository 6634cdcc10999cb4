#pragma once
// Start-up, the main line and shutdown.

void ProgramMain();
void InitFloatingPoint();
[[noreturn]] void Shutdown();
