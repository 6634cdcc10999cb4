#pragma once
// Profile services: the system profile, read only, and the user's own profile, read and written.

#include "pm/types.h"

constexpr HINI HINI_PROFILE = 0;
constexpr HINI HINI_USERPROFILE = static_cast<HINI>(-1);
constexpr HINI HINI_SYSTEMPROFILE = static_cast<HINI>(-2);

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax);
// Sets app/key of the user profile (HINI_USERPROFILE) to the text; FALSE for any other profile, a missing
// name or text, or a profile that cannot be written.
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
