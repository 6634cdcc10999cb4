#pragma once
// Start-up, the main line and shutdown.

void ProgramMain();
// Start-up up to the first dialogue cycle: the window, the floating-point unit, ClientPS, the console cell.
void StartUp();
void InitFloatingPoint();
[[noreturn]] void Shutdown();
