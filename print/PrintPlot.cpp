#include "print/PrintPlot.h"

#include "app/Shared.h"

// No spooler is reached yet: a print ends at once, as a print without a usable printer does.
void PrintPlot() {
    Printing = true;
    Printing = false;
}
