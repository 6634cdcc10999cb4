#include "app/Dialogue.h"

#include "app/Shared.h"
#include "console/Console.h"
#include "console/LineInput.h"

// Until the temperature dialogue exists: echo each typed line; a blank or Q line quits.
void RunDialogue() {
    GpiSetBackMix(ClientPS, BM_OVERPAINT);
    GpiSetBackColor(ClientPS, CLR_WHITE);
    ConsoleInit();
    GpiQueryFontMetrics(ClientPS, sizeof(FONTMETRICS), &ConsoleMetrics);
    for (;;) {
        String255 line;
        ReadLine(line);
        String255 trimmed = TrimSpaces(line);
        if (trimmed.Empty() || trimmed[0] == 'Q' || trimmed[0] == 'q') return;
        WriteLine(line);
    }
}
