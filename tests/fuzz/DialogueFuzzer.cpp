// The temperature and range dialogue, the whole program headless, on arbitrary typed lines: each byte of
// the input is a key typed (its press, then its release), a line feed is Enter. When the input is used up
// the window is closed, again and again, as a user would; the program must end with 0. Whenever the
// program waits for input, the dialogue's state must hold: a list of refused (0) or accepted temperatures
// with their unit letters, and during the plot display a range the dialogue accepts.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/Console.h"
#include "console/LineInput.h"
#include "platform/core/base/Core.h"
#include "shared/Shared.h"
#include "tests/fuzz/Headless.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool Accepted(float t) { return t == 0 || static_cast<long double>(t) >= 9.9E-7L; }

void CheckState() {
    if (CursorRow < 0 || CursorRow >= ScreenRows) Fail("CursorRow off the screen");
    if (InputActive) {
        if (EditPos < 0 || EditPos > EditLength || EditLength > 255)
            Fail("EditPos <= EditLength <= 255 broken");
        if (EditText.Length() != static_cast<std::size_t>(EditLength))
            Fail("EditText's length is not EditLength");
        if (CursorCol != EditPos + 1) Fail("CursorCol is not EditPos + 1");
    }
    for (int i = 0; i < TempSlots; ++i) {
        if (!Accepted(EnteredTemps[i]) || !Accepted(KelvinTemps[i]))
            Fail("a refused temperature in the list");
        if (TempUnits[i] != 'K' && TempUnits[i] != 'C' && TempUnits[i] != 'F') Fail("a unit that is no unit");
    }
    if (!TextMode) {
        if (!(RangeStart >= 0 && RangeEnd > RangeStart)) Fail("a plot shown with a refused range");
        float hottest = *std::max_element(std::begin(KelvinTemps), std::end(KelvinTemps));
        if (!(MaxTemp > 0) || MaxTemp != hottest) Fail("a plot shown without its hottest temperature");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every run starts as a fresh process would.
    InsertMode = false;
    ClientWidth = ClientHeight = 0;
    std::size_t at = 0;
    bool sized = false, release = false;
    int code = fuzz::RunProgram([&] {
        CheckState();
        if (!sized) {
            sized = true;
            platform::core::Events().ClientResized(ClientWindow, 640, 400);
            return true;
        }
        if (at >= size) return false;
        if (data[at] == '\n')
            fuzz::PostEnter(!release);
        else
            fuzz::PostCharacter(data[at], !release);
        if (release) ++at;
        release = !release;
        return true;
    });
    if (code != 0) Fail("the program ends with another code than 0");
    return 0;
}
