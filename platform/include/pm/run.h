#pragma once
// The process entry of the platform: runs the program's main procedure and
// returns its exit code once every window is gone. DosExit unwinds to here.

namespace pm {
int RunProgram(void (*programMain)());
// In place of this process, the windowed program with the same arguments; returns (1, with a line on
// standard error) only when it cannot be started.
int ExecWindowProgram(char** argv);
// The program without a window system: nothing is shown, the program draws only into files.
int RunWithoutWindows(void (*programMain)());
}  // namespace pm
