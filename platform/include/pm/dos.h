#pragma once
// Base services: process exit.

#include "pm/types.h"

constexpr ULONG EXIT_PROCESS = 1;

using APIRET = ULONG;
constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
constexpr APIRET ERROR_ACCESS_DENIED = 5;

constexpr ULONG FIL_STANDARD = 1;
constexpr ULONG FILE_DIRECTORY = 0x0010;
// Our own layout: what the program reads of a file's standard information.
struct FILESTATUS3 {
    ULONG attrFile;
};

// Ends the process with the given result. The call does not return: control
// unwinds to the program's entry (see pm/run.h), which returns the result.
[[noreturn]] VOID DosExit(ULONG action, ULONG result);

// The standard information of a file or folder; ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND when none is
// there.
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf);
