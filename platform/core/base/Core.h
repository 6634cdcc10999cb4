#pragma once
// What the process entry and a backend take from the core.

namespace platform {

class EventSink;

// Thrown by DosExit, caught by the process entry: shutdown unwinds, never exits inside a loop.
struct ProcessExit {
    int code;
};

namespace core {
// Where a backend delivers what the window system reports.
EventSink& Events();
// Runs the program's main procedure until DosExit unwinds from it, then closes whatever it left
// open (the windows before the backend); returns the exit code.
int RunToExit(void (*programMain)());
}  // namespace core

}  // namespace platform
