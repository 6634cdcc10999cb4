#include "tests/fuzz/Headless.h"

#include <cstdio>
#include <cstdlib>

#include "app/Program.h"
#include "platform/core/Core.h"
#include "pm/win.h"

namespace fuzz {
namespace {

constexpr int MaxCloses = 100;

void PostKey(USHORT flags, USHORT ch, USHORT vk) {
    platform::core::Post(platform::core::MainClient(), WM_CHAR, MPFROMSH2CH(flags, 1, 0),
                         MPFROM2SHORT(ch, vk));
}

}  // namespace

int RunProgram(const Feeder& feed) {
    int closes = 0;
    HWND client = NULLHANDLE;
    platform::core::SetIdleHook([&] {
        client = platform::core::MainClient();
        if (feed()) return;
        if (++closes > MaxCloses) {
            std::fputs("the program does not end after 100 close requests\n", stderr);
            std::abort();
        }
        platform::core::CloseRequested(platform::core::MainFrame());
    });
    int code = -1;
    try {
        ProgramMain();
    } catch (const platform::ProcessExit& e) {
        code = e.code;
    }
    WinTerminate(1);
    platform::core::SetIdleHook(nullptr);
    // The driver's record of the cells drawn outlives the window; this run's goes with it.
    platform::core::ClearShown(client);
    // Whatever the program left queued belongs to this run only.
    QMSG m{};
    while (!platform::core::QueueEmpty()) WinGetMsg(1, &m, NULLHANDLE, 0, 0);
    return code;
}

void PostCharacter(unsigned char c, bool press) {
    if (press)
        PostKey(KC_CHAR | KC_SCANCODE, c, 0);
    else
        PostKey(KC_KEYUP | KC_SCANCODE, 0, 0);
}

void PostEnter(bool press) {
    if (press)
        PostKey(KC_CHAR | KC_VIRTUALKEY | KC_SCANCODE, 0x0D, VK_NEWLINE);
    else
        PostKey(KC_VIRTUALKEY | KC_KEYUP | KC_SCANCODE, 0, VK_NEWLINE);
}

void PostVirtualKey(USHORT vk, bool press) {
    PostKey(static_cast<USHORT>(KC_VIRTUALKEY | KC_SCANCODE | (press ? 0 : KC_KEYUP)), 0, vk);
}

}  // namespace fuzz
