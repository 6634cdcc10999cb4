#pragma once
// The program-wide state: handles, client size, flags and the temperature list.

#include <cstdint>

#include "pm/pm.h"

// Handles, valid from start-up to shutdown.
extern HAB AnchorBlock;
extern HMQ MessageQueue;
extern HWND FrameWindow;
extern HWND ClientWindow;
extern HPS ClientPS;
extern QMSG QueueMessage;
extern HWND SysMenu;
extern HWND SysSubMenu;

// Client area size in pels, written only on WM_SIZE.
extern std::int16_t ClientWidth;
extern std::int16_t ClientHeight;

// One-byte flags shared across the program.
extern bool TextMode;
extern bool InputActive;
extern bool LineDone;
extern bool CursorShown;
extern bool AwaitingKey;
extern bool Printing;
extern bool LargePrint;
static_assert(sizeof(bool) == 1);

// The temperature list: as typed, unit letters, and in kelvin (0 marks an empty slot).
constexpr int TempSlots = 10;
extern float EnteredTemps[TempSlots];
extern char TempUnits[TempSlots];
extern float KelvinTemps[TempSlots];
extern float MaxTemp;
extern float MinTemp;

// The plot range in microns and the top of the radiance axis.
extern double RangeStart;
extern double RangeEnd;
extern float RadianceTop;

// System menu commands the program adds.
constexpr USHORT IDM_PRINT = 10;
constexpr USHORT IDM_LARGEPRINT = 11;
constexpr USHORT IDM_ABOUT = 12;
constexpr USHORT IDM_SAVEAS = 13;
constexpr USHORT IDM_SAVEDATA = 14;
constexpr USHORT IDM_COLOURS = 15;
constexpr USHORT IDM_LOGRADIANCE = 16;
constexpr USHORT IDM_LOGWAVELENGTH = 17;
constexpr USHORT IDM_SMOOTHCURVES = 18;
constexpr USHORT IDM_FITRADIANCE = 19;
constexpr USHORT IDM_TOTALS = 20;

// The plot's opt-in views, checked in the system menu: each curve in its own colour, the radiance axis in
// decades, the wavelength axis in decades, curves drawn as finely as the target needs, and the radiance axis
// fitted to the values inside the range. All false, the plot is the one the program always drew.
extern bool ColourCurves;
extern bool LogRadiance;
extern bool LogWavelength;
extern bool SmoothCurves;
extern bool FitRadiance;
