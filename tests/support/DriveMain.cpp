// veltra-drive: plays a script from standard input against the program, offscreen.

#include <cstdlib>
#include <iostream>

#include "tests/support/Drive.h"

int main() {
    // Headless unless told otherwise; the environment may name another offscreen configuration.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return drive::Run(std::cin, std::cout);
}
