#include "graph/DrawPlot.h"

// The plot is not drawn yet: the display shows an erased client area.
void DrawPlot(HPS hps) { GpiErase(hps); }
