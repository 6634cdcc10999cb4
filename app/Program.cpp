/*
 * Brings the program up, runs the dialogue and takes everything down again. StartUp fills the
 * shared handles in the order they depend on each other: anchor block, message queue, window,
 * presentation space. Shutdown releases them in reverse and ends the process, so it belongs after
 * a completed StartUp.
 */
#include "app/Program.h"

#include <cfenv>
#include <cstdio>
#include <limits>
#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include "app/Dialogue.h"
#include "app/WindowProc.h"
#include "console/Console.h"
#include "numerics/Extended.h"
#include "shared/Shared.h"

static_assert(std::numeric_limits<Extended>::digits == 64, "extended precision is the x87 format");

void InitFloatingPoint() {
    // The default environment: every exception masked, rounding to nearest (on x86 both the x87 and SSE).
    std::fesetenv(FE_DFL_ENV);
#if defined(__x86_64__) || defined(__i386__)
    // The x87 computes with its whole 64-bit significand, whatever the environment left.
    fpu_control_t x87;
    _FPU_GETCW(x87);
    // Only the precision bits change; exception masks and rounding stay. It must follow fesetenv,
    // which rewrites the control word.
    x87 = static_cast<fpu_control_t>((x87 & ~(_FPU_EXTENDED | _FPU_DOUBLE | _FPU_SINGLE)) | _FPU_EXTENDED);
    _FPU_SETCW(x87);
#endif
}

void Shutdown() {
    WinReleasePS(ClientPS);
    WinDestroyWindow(FrameWindow);
    WinDestroyMsgQueue(MessageQueue);
    WinTerminate(AnchorBlock);
    DosExit(EXIT_PROCESS, 0);
}

void StartUp() {
    AnchorBlock = WinInitialize(0);
    if (!AnchorBlock) {
        std::fputs("veltra: the window system cannot be initialised (is a display available?)\n", stderr);
        DosExit(EXIT_PROCESS, 1);
    }
    MessageQueue = WinCreateMsgQueue(AnchorBlock, 0);
    WinRegisterClass(AnchorBlock, "Veltra", ClientWndProc, CS_SIZEREDRAW, 0);
    ULONG frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                       FCF_SHELLPOSITION | FCF_TASKLIST;
    // ClientWndProc already receives messages such as WM_CREATE during this call, before ClientPS
    // is set.
    FrameWindow = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &frameFlags, "Veltra", "", 0, NULLHANDLE, 0,
                                     &ClientWindow);
    // With no window or presentation space to release, only the queue and the anchor block are
    // undone here, not through Shutdown.
    if (!FrameWindow) {
        std::fputs("veltra: the main window cannot be created\n", stderr);
        WinDestroyMsgQueue(MessageQueue);
        WinTerminate(AnchorBlock);
        DosExit(EXIT_PROCESS, 1);
    }
    WinSetWindowText(FrameWindow, "Veltra");
    InitFloatingPoint();
    AwaitingKey = false;
    ClientPS = WinGetPS(ClientWindow);
    ConsoleSelectCell();
}

void ProgramMain() {
    StartUp();
    RunDialogue();
    Shutdown();
}
