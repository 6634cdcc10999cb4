#pragma once
// Facts of the console font the tests measure against: where its cells reach below the baseline, and so the
// height of the client area a new window opens with.

#include <cmath>

namespace support {

// The console font's descent below a row's baseline, in pels, for a cell of this height: DejaVu Sans Mono's
// descent is 483 of its 2384 units of ascent plus descent. Row r's text cells span, counted from the client
// area's top, cellHeight × r + descent up to cellHeight × (r + 1) + descent.
inline int ConsoleDescent(int cellHeight) { return static_cast<int>(std::lround(cellHeight * 483.0 / 2384)); }

// A new window's client area holds 25 rows and, below the last, the descent, so that row shows whole.
inline int ShellClientHeight(int cellHeight) { return 25 * cellHeight + ConsoleDescent(cellHeight); }

}  // namespace support
