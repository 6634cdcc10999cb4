/*
 * Defines the one copy of the program-wide state that the header declares. Handles start as
 * NULLHANDLE, flags as false, and sizes, temperatures and ranges as zero, so the temperature list
 * begins with no slot in use.
 */
#include "shared/Shared.h"

HAB AnchorBlock = NULLHANDLE;
HMQ MessageQueue = NULLHANDLE;
HWND FrameWindow = NULLHANDLE;
HWND ClientWindow = NULLHANDLE;
HPS ClientPS = NULLHANDLE;
QMSG QueueMessage{};
HWND SysMenu = NULLHANDLE;
HWND SysSubMenu = NULLHANDLE;

std::int16_t ClientWidth = 0;
std::int16_t ClientHeight = 0;

bool TextMode = false;
bool InputActive = false;
bool LineDone = false;
bool CursorShown = false;
bool AwaitingKey = false;
bool Printing = false;
bool LargePrint = false;
bool ColourCurves = false;
bool LogRadiance = false;
bool LogWavelength = false;
bool SmoothCurves = false;
bool FitRadiance = false;

float EnteredTemps[TempSlots] = {};
// The letters are written out for each slot: if TempSlots grew, the added units would silently
// start as '\0', not 'K'.
char TempUnits[TempSlots] = {'K', 'K', 'K', 'K', 'K', 'K', 'K', 'K', 'K', 'K'};
float KelvinTemps[TempSlots] = {};
float MaxTemp = 0;
float MinTemp = 0;

double RangeStart = 0;
double RangeEnd = 0;
float RadianceTop = 0;
