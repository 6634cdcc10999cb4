#pragma once
// The client window's procedure and the system-menu commands it carries out.

#include "pm/pm.h"

MRESULT ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void EnablePrintItems(bool enable);
