#pragma once
// Base services: process exit.

#include "pm/types.h"

constexpr ULONG EXIT_PROCESS = 1;

// Ends the process with the given result. The call does not return: control
// unwinds to the program's entry (see pm/run.h), which returns the result.
[[noreturn]] VOID DosExit(ULONG action, ULONG result);
