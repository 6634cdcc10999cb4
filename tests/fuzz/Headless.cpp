/*
 * Drives ProgramMain through a replaceable idle hook inside a wrapped backend. Each time the loop
 * would wait, the hook lets the feeder post an event, and requests a close once the feeder returns
 * false. The posting helpers build the WM_CHAR messages a feeder sends. The hook is shared state,
 * so one run must finish before another starts.
 */
#include "tests/fuzz/Headless.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/Program.h"
#include "platform/core/base/Backend.h"
#include "platform/core/base/Core.h"
#include "platform/core/win/Queue.h"
#include "pm/win.h"
#include "shared/Shared.h"

namespace fuzz {
namespace {

constexpr int MaxCloses = 100;

// What runs when the program's loop would wait; the wrapper around the headless backend stays for the
// whole process, each run sets what it feeds.
std::function<void()> idle;

platform::testing::ObservedBackend& Observed() {
    static platform::testing::ObservedBackend* observed = [] {
        auto b = std::make_unique<platform::testing::ObservedBackend>(platform::TakeBackend(), [] {
            if (idle) idle();
        });
        // Taken before the move, which leaves b empty; SetBackend receives the ownership.
        auto* raw = b.get();
        platform::SetBackend(std::move(b));
        return raw;
    }();
    return *observed;
}

void PostKey(USHORT flags, USHORT ch, USHORT vk) {
    platform::core::Post(ClientWindow, WM_CHAR, MPFROMSH2CH(flags, 1, 0), MPFROM2SHORT(ch, vk));
}

}  // namespace

platform::testing::ObservedBackend& InstallObserver(std::function<void()> onIdle) {
    // An empty argument keeps the current hook, so a caller can fetch the observer mid-run.
    if (onIdle) idle = std::move(onIdle);
    return Observed();
}

int RunProgram(const Feeder& feed) {
    int closes = 0;
    Observed();
    idle = [&] {
        if (feed()) return;
        // Waits 1 to 100 without input each request a close; the 101st aborts.
        if (++closes > MaxCloses) {
            std::fputs("the program does not end after 100 close requests\n", stderr);
            std::abort();
        }
        platform::core::Events().CloseRequested(FrameWindow);
    };
    // Stays -1 if ProgramMain returns without throwing ProcessExit.
    int code = -1;
    try {
        ProgramMain();
    } catch (const platform::ProcessExit& e) {
        code = e.code;
    }
    WinTerminate(1);
    // The hook holds references to feed and closes, so it must not outlive this call.
    idle = nullptr;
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
