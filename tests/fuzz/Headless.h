#pragma once
// The whole program on the core's headless backend, fed by a fuzzer: a run starts it afresh, gives the
// feeder control whenever the running loop has nothing to take, and ends it as a user would, with close
// requests once the feeder has nothing more.

#include <functional>

#include "platform/testing/ObservedBackend.h"
#include "pm/types.h"

namespace fuzz {

// Feeds one event (by posting it) and returns true, or returns false when the input is used up.
using Feeder = std::function<bool()>;

// Wraps the headless backend in the observer once (what the program shows can then be read from it) and
// returns it; onIdle, when given, runs whenever the program's loop would wait.
platform::testing::ObservedBackend& InstallObserver(std::function<void()> onIdle = {});

// Runs ProgramMain; returns its exit code. Aborts when the program still runs after 100 close requests.
int RunProgram(const Feeder& feed);

// A key press and its release as the window system posts them to the main window: a character key
// (code page 437), Enter, or a virtual key.
void PostCharacter(unsigned char c, bool press);
void PostEnter(bool press);
void PostVirtualKey(USHORT vk, bool press);

}  // namespace fuzz
