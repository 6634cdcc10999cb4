#pragma once
// Device contexts: the queued printer device and the recording (metafile) device.

#include "pm/types.h"

constexpr LONG OD_QUEUED = 2;
constexpr LONG OD_METAFILE = 6;
constexpr LONG OD_MEMORY = 8;
// A device context that writes one document file: DEVOPENSTRUC's pszLogAddress names the file,
// pszDriverName its type ("PDF", "SVG" or "PNG"), the DRIVDATA's szDeviceName its form: "A4" (a
// portrait page, 1/96 inch a unit, the drawing shrunk to fit it where it is larger), or
// "WIDTHxHEIGHT" in pels. The type "CSV" is a data file, which takes no form and no drawing: its bytes
// come in DEVESC_RAWDATA escapes between the start and the end of the document. The file appears whole
// at DEVESC_ENDDOC or not at all.
constexpr LONG OD_FILE = 9;
constexpr HDC DEV_ERROR = 0;
constexpr LONG DEV_OK = 1;

constexpr LONG DEVESC_ERROR = -1;
constexpr LONG DEVESC_NOTIMPLEMENTED = 0;
constexpr LONG DEVESC_STARTDOC = 8150;
constexpr LONG DEVESC_ENDDOC = 8151;
constexpr LONG DEVESC_RAWDATA = 16303;

// Causes a failed print leaves for WinGetLastError (the profile lookup of the default printer,
// DevOpenDC and DevEscape set them).
constexpr ULONG PMERR_SPL_NO_DEFAULT_PRINTER = 0x4001;
constexpr ULONG PMERR_SPL_PRINTER_NOT_SET_UP = 0x4002;
constexpr ULONG PMERR_SPL_SPOOLER_NOT_RUNNING = 0x4003;
constexpr ULONG PMERR_SPL_SPOOLER_NO_ANSWER = 0x4004;
constexpr ULONG PMERR_SPL_CONNECTION_LOST = 0x4005;
constexpr ULONG PMERR_SPL_QUEUE_NOT_FOUND = 0x4006;
constexpr ULONG PMERR_SPL_QUEUE_NOT_ACCEPTING = 0x4007;
constexpr ULONG PMERR_SPL_JOB_REFUSED = 0x4008;
constexpr ULONG PMERR_SPL_NO_MEDIA = 0x4009;
constexpr ULONG PMERR_SPL_FILE_ERROR = 0x400A;
constexpr ULONG PMERR_INV_DRIVER_NAME = 0x400B;
// A file device context's document that could not be written (its cause in the system's words).
constexpr ULONG PMERR_FILE_WRITE_FAILED = 0x400C;
// The print service asks for a user name and password, which a print cannot stop to ask for.
constexpr ULONG PMERR_SPL_NOT_AUTHORIZED = 0x400D;
// The whole document went to the print service, which never said it made a job of it.
constexpr ULONG PMERR_SPL_NOT_CONFIRMED = 0x400E;

HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
LONG DevEscape(HDC hdc, LONG lCode, LONG lInCount, PBYTE pbInData, PLONG plOutCount, PBYTE pbOutData);
HDC DevCloseDC(HDC hdc);
