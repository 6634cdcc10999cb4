#pragma once
// The paper a print is laid on: the queue's default media as the server states it, taken only when it
// makes sense, since a printer may state anything (a page of 2^31 - 1 hundredths of a millimetre, one
// 0.01 mm wide, margins below zero or wider than the page).

namespace platform::cups {

struct QueueInfo;

// info holds the media-col-default's size and margins as stated (0 where absent); nameWidth and
// nameLength, the size its media name states (0 when none). Keeps the stated size when it makes sense,
// dropping margins that do not fit it; else takes the name's size, else A4 or Letter (Letter when the
// media name or the locale is North American), the reason on stderr. A queue that states no size at all
// is left without one.
void ChoosePaper(QueueInfo& info, int nameWidth, int nameLength);

}  // namespace platform::cups
