/*
 * Fixes the vocabulary the platform's headers share: integers of exact width, 32-bit handles and
 * plain records passed by pointer. Message parameters are pointer-sized, so the MPFROM functions
 * pack numbers or pointers into them and the FROMMP functions take them out. Sender and receiver
 * must agree on the packing, as nothing in the value records it.
 */
#pragma once
// Basic types, handles and records of the window and graphics platform, spelled
// as the platform spells them. Record sizes that the program relies on are fixed.

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using CHAR = char;
using UCHAR = unsigned char;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::uint32_t;
using VOID = void;
using PVOID = void*;
using PSZ = char*;
using PCSZ = const char*;
using PCH = char*;
using PBYTE = BYTE*;
using PLONG = LONG*;
using FIXED = LONG;
using PFIXED = FIXED*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

using LHANDLE = ULONG;
using HAB = LHANDLE;
using HMQ = LHANDLE;
using HWND = LHANDLE;
using HPS = LHANDLE;
using HDC = LHANDLE;
using HINI = LHANDLE;
using HPOINTER = LHANDLE;
constexpr LHANDLE NULLHANDLE = 0;

using MPARAM = void*;
using MRESULT = void*;
using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

constexpr FIXED MAKEFIXED(int intPart, int fractPart) {
    return static_cast<FIXED>(static_cast<ULONG>(intPart) << 16) + fractPart;
}

// Message parameter packing.
inline MPARAM MPVOID() { return nullptr; }
inline MPARAM MPFROMP(const void* p) { return const_cast<void*>(p); }
inline MPARAM MPFROMLONG(ULONG l) { return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(l)); }
inline MPARAM MPFROMSHORT(USHORT s) { return MPFROMLONG(s); }
inline MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) {
    return MPFROMLONG(static_cast<ULONG>(lo) | (static_cast<ULONG>(hi) << 16));
}
inline MPARAM MPFROMSH2CH(USHORT s, UCHAR c1, UCHAR c2) {
    // Each byte is widened before its shift; as a promoted int, a c2 of 0x80 or more would reach
    // the sign bit.
    return MPFROMLONG(static_cast<ULONG>(s) | (static_cast<ULONG>(c1) << 16) |
                      (static_cast<ULONG>(c2) << 24));
}
// Keeps the low 32 bits only, so a pointer packed with MPFROMP must come back through PVOIDFROMMP.
inline ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(mp)); }
inline USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) & 0xFFFF); }
// Halves come back unsigned: a packed -2 reads as 0xFFFE until the caller casts it to SHORT.
inline USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>(LONGFROMMP(mp) >> 16); }
inline UCHAR CHAR3FROMMP(MPARAM mp) { return static_cast<UCHAR>((LONGFROMMP(mp) >> 16) & 0xFF); }
inline UCHAR CHAR4FROMMP(MPARAM mp) { return static_cast<UCHAR>(LONGFROMMP(mp) >> 24); }
inline PVOID PVOIDFROMMP(MPARAM mp) { return mp; }
inline MRESULT MRFROMLONG(ULONG l) { return MPFROMLONG(l); }
inline MRESULT MRFROMSHORT(USHORT s) { return MPFROMLONG(s); }
inline ULONG LONGFROMMR(MRESULT mr) { return LONGFROMMP(mr); }
inline USHORT SHORT1FROMMR(MRESULT mr) { return SHORT1FROMMP(mr); }

struct POINTL {
    LONG x;
    LONG y;
};
using PPOINTL = POINTL*;

// y grows upward, so the height is yTop - yBottom; ClientArea::ClientRect flips it for Qt, whose y
// grows downward.
struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};
using PRECTL = RECTL*;

struct SIZEL {
    LONG cx;
    LONG cy;
};
using PSIZEL = SIZEL*;

struct SIZEF {
    FIXED cx;
    FIXED cy;
};
using PSIZEF = SIZEF*;

struct GRADIENTL {
    LONG x;
    LONG y;
};
using PGRADIENTL = GRADIENTL*;

// Points are row vectors: x' = x * fxM11 + y * fxM21 + lM31. The fx members are FIXED, while the
// shifts lM31 and lM32 are whole units.
struct MATRIXLF {
    FIXED fxM11;
    FIXED fxM12;
    LONG lM13;
    FIXED fxM21;
    FIXED fxM22;
    LONG lM23;
    LONG lM31;
    LONG lM32;
    LONG lM33;
};
using PMATRIXLF = MATRIXLF*;

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
};
using PQMSG = QMSG*;

constexpr int FACESIZE = 32;

struct FATTRS {
    USHORT usRecordLength;
    USHORT fsSelection;
    LONG lMatch;
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lMaxBaselineExt;
    LONG lAveCharWidth;
    USHORT fsType;
    USHORT fsFontUse;
};
using PFATTRS = FATTRS*;
static_assert(sizeof(FATTRS) == 56);

// Our own layout: the fields the program reads, then padding to the record's size.
struct FONTMETRICS {
    CHAR szFacename[FACESIZE];
    LONG lEmHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lMaxBaselineExt;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    // 228 - 32 - 24 leaves 172 bytes; a further LONG field above needs the 6 raised to 7.
    BYTE reserved[228 - FACESIZE - 6 * sizeof(LONG)];
};
using PFONTMETRICS = FONTMETRICS*;
static_assert(sizeof(FONTMETRICS) == 228);

struct MENUITEM {
    SHORT iPosition;
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
};
using PMENUITEM = MENUITEM*;

#pragma pack(push, 1)
struct DRIVDATA {
    LONG cb;
    LONG lVersion;
    CHAR szDeviceName[32];
    CHAR abGeneralData[1];
};
#pragma pack(pop)
using PDRIVDATA = DRIVDATA*;
// 4 + 4 + 32 + 1 bytes; without the packing, alignment would round the size up to 44.
static_assert(sizeof(DRIVDATA) == 41);

// DevOpenDC receives this record as an array of pointers (PDEVOPENDATA) with a count, so each
// member must stay pointer-sized and in order: a count of 3 reaches pdriv, 4 pszDataType.
struct DEVOPENSTRUC {
    PSZ pszLogAddress;
    PSZ pszDriverName;
    PDRIVDATA pdriv;
    PSZ pszDataType;
    PSZ pszComment;
    PSZ pszQueueProcName;
    PSZ pszQueueProcParams;
    PSZ pszSpoolerParams;
    PSZ pszNetworkParams;
};
using PDEVOPENSTRUC = DEVOPENSTRUC*;
using PDEVOPENDATA = PSZ*;
