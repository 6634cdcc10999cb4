#include "app/Dialogue.h"

#include "app/RangeDialog.h"
#include "app/TemperatureDialog.h"

// A loop of cycles, not recursion: each plot display ends in a fresh temperature prompt.
void RunDialogue() {
    for (;;) {
        if (EnterTemperatures()) EnterRangeAndShowPlot();
    }
}
