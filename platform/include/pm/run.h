#pragma once
// The process entry of the platform: runs the program's main procedure and
// returns its exit code once every window is gone. DosExit unwinds to here.

namespace pm {
int RunProgram(void (*programMain)());
// The program without a window system: nothing is shown, the program draws only into files.
int RunWithoutWindows(void (*programMain)());
}  // namespace pm
