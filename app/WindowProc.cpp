#include "app/WindowProc.h"

#include "app/SaveAs.h"
#include "console/Console.h"
#include "console/LineInput.h"
#include "graph/DrawPlot.h"
#include "print/PrintPlot.h"
#include "shared/Shared.h"

namespace {

constexpr const char* ProgramTitle = "Veltra";
constexpr const char* AuthorshipNotice =
    "Veltra - blackbody radiation plotter, written by the Veltra developers.";

void AddMenuItems(HWND client) {
    SysMenu = WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_SYSMENU);
    USHORT top = SHORT1FROMMR(WinSendMsg(SysMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID()));
    MENUITEM item{};
    WinSendMsg(SysMenu, MM_QUERYITEM, MPFROM2SHORT(top, FALSE), MPFROMP(&item));
    SysSubMenu = item.hwndSubMenu;
    const struct {
        USHORT style;
        USHORT id;
        const char* text;
    } rows[] = {{MIS_SEPARATOR, 0, ""},
                {MIS_TEXT, IDM_PRINT, "~Print"},
                {MIS_TEXT, IDM_LARGEPRINT, "~Large Print"},
                {MIS_TEXT, IDM_SAVEAS, "Save ~As..."},
                {MIS_TEXT, IDM_ABOUT, "~About"},
                {MIS_TEXT, IDM_SAVEDATA, "Save ~Data As..."}};
    for (const auto& row : rows) {
        MENUITEM mi{};
        mi.iPosition = MIT_END;
        mi.afStyle = row.style;
        mi.afAttribute = 0;
        mi.id = row.id;
        mi.hwndSubMenu = NULLHANDLE;
        mi.hItem = 0;
        WinSendMsg(SysSubMenu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(row.text));
    }
}

void ShowAbout(HWND client) {
    WinMessageBox(HWND_DESKTOP, client, AuthorshipNotice, ProgramTitle, 0, MB_OK | MB_INFORMATION);
}

}  // namespace

void EnablePrintItems(bool enable) {
    for (USHORT id : {IDM_PRINT, IDM_LARGEPRINT, IDM_SAVEAS, IDM_SAVEDATA}) {
        WinSendMsg(SysMenu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
                   MPFROM2SHORT(MIA_DISABLED, enable ? 0 : MIA_DISABLED));
    }
}

MRESULT ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            AddMenuItems(hwnd);
            EnablePrintItems(false);
            return nullptr;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case IDM_PRINT:
                    if (!TextMode) {
                        LargePrint = false;
                        PrintPlot();
                    }
                    break;
                case IDM_LARGEPRINT:
                    if (!TextMode) {
                        LargePrint = true;
                        PrintPlot();
                    }
                    break;
                case IDM_SAVEAS:
                    if (!TextMode) SavePlotAs(hwnd);
                    break;
                case IDM_ABOUT:
                    ShowAbout(hwnd);
                    break;
                case IDM_SAVEDATA:
                    if (!TextMode) SaveDataAs(hwnd);
                    break;
                default:
                    break;
            }
            return nullptr;
        case WM_CHAR:
            if (InputActive)
                ConsoleKey(mp1, mp2);
            else if (AwaitingKey && !(SHORT1FROMMP(mp1) & KC_KEYUP))
                AwaitingKey = false;
            return nullptr;
        case WM_SIZE:
            ClientWidth = static_cast<std::int16_t>(SHORT1FROMMP(mp2));
            ClientHeight = static_cast<std::int16_t>(SHORT2FROMMP(mp2));
            return nullptr;
        case WM_PAINT: {
            HPS paint = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
            if (TextMode)
                ConsoleRepaint();
            else
                DrawPlot(ClientPS);
            WinEndPaint(paint);
            return nullptr;
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
