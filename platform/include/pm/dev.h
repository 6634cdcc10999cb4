#pragma once
// Device contexts: the queued printer device and the recording (metafile) device.

#include "pm/types.h"

constexpr LONG OD_QUEUED = 2;
constexpr LONG OD_METAFILE = 6;
constexpr LONG OD_MEMORY = 8;
// A device context that writes one document file: DEVOPENSTRUC's pszLogAddress names the file,
// pszDriverName its type ("PDF", "SVG" or "PNG"), the DRIVDATA's szDeviceName its form: "A4" (a
// portrait page, 1/96 inch a unit, the drawing shrunk to fit it where it is larger), or
// "WIDTHxHEIGHT" in pels. The file appears whole at DEVESC_ENDDOC or not at all.
constexpr LONG OD_FILE = 9;
constexpr HDC DEV_ERROR = 0;
constexpr LONG DEV_OK = 1;

constexpr LONG DEVESC_ERROR = -1;
constexpr LONG DEVESC_NOTIMPLEMENTED = 0;
constexpr LONG DEVESC_STARTDOC = 8150;
constexpr LONG DEVESC_ENDDOC = 8151;

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
LONG DevEscape(HDC hdc, LONG lCode, LONG lInCount, PBYTE pbInData, PLONG plOutCount, PBYTE pbOutData);
HDC DevCloseDC(HDC hdc);
