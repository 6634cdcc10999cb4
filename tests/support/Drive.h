#pragma once
// The scenario driver: plays a script of user actions and queries against the
// whole program, running in this process, and writes the answers.

#include <istream>
#include <ostream>

namespace drive {

// Runs the program with the script; returns the program's exit code (1 if it never ends).
int Run(std::istream& script, std::ostream& answers);

}  // namespace drive
