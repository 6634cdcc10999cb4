#pragma once
// Profile services: the system profile, read only.

#include "pm/types.h"

constexpr HINI HINI_PROFILE = 0;
constexpr HINI HINI_USERPROFILE = static_cast<HINI>(-1);
constexpr HINI HINI_SYSTEMPROFILE = static_cast<HINI>(-2);

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax);
