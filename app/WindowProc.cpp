/*
 * Handles the client window's messages and carries out the commands added to its system menu.
 * WM_CREATE builds the menu and loads the kept view choices; after that TextMode decides whether
 * the console or the plot is painted and whether plot commands act, while InputActive and
 * AwaitingKey decide what a key does. These flags, the view switches and the client size are
 * shared state, through which the procedure works with the rest of the program.
 */
#include "app/WindowProc.h"

#include <string>

#include "app/SaveAs.h"
#include "app/TotalsTable.h"
#include "app/UserProfile.h"
#include "console/Console.h"
#include "console/LineInput.h"
#include "graph/DrawPlot.h"
#include "graph/Readout.h"
#include "print/PrintPlot.h"
#include "shared/Shared.h"

namespace {

constexpr const char* ProgramTitle = "Veltra";
constexpr const char* AuthorshipNotice =
    "Veltra - blackbody radiation plotter, written by the Veltra developers.\nVersion " VELTRA_VERSION;

// The opt-in views: each a checked menu item, kept in the user profile under its key.
struct PlotChoice {
    USHORT id;
    bool* chosen;
    const char* key;
};
// Drives loading, check marks and toggling. A new view also needs a row in AddMenuItems and its id
// in EnablePrintItems.
const PlotChoice PlotChoices[] = {{IDM_COLOURS, &ColourCurves, "ColourCurves"},
                                  {IDM_LOGRADIANCE, &LogRadiance, "LogRadiance"},
                                  {IDM_LOGWAVELENGTH, &LogWavelength, "LogWavelength"},
                                  {IDM_SMOOTHCURVES, &SmoothCurves, "SmoothCurves"},
                                  {IDM_FITRADIANCE, &FitRadiance, "FitRadiance"}};

void ShowChoice(const PlotChoice& choice) {
    // TRUE makes the system menu search its submenus, where these items are. The second parameter
    // is a mask and a value, so that just the check mark changes.
    WinSendMsg(SysMenu, MM_SETITEMATTR, MPFROM2SHORT(choice.id, TRUE),
               MPFROM2SHORT(MIA_CHECKED, *choice.chosen ? MIA_CHECKED : 0));
}

// A key with no kept value reads as empty, so a view is off until it has been kept as "1".
void ReadChoices() {
    for (const PlotChoice& choice : PlotChoices) {
        *choice.chosen = KeptChoice(choice.key) == "1";
        ShowChoice(choice);
    }
}

// Turns the choice over, keeps it, and shows the plot anew in its light.
void Toggle(HWND client, const PlotChoice& choice) {
    *choice.chosen = !*choice.chosen;
    ShowChoice(choice);
    KeepChoice(choice.key, *choice.chosen ? "1" : "0");
    // While the console is up there is no plot to redraw; the flag is already set for the next
    // one.
    if (!TextMode) WinInvalidateRect(client, nullptr, FALSE);
}

void AddMenuItems(HWND client) {
    SysMenu = WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_SYSMENU);
    // The pull-down hangs from the first item of the system menu's bar: that item's id is asked
    // for by position, then the item is queried for its submenu's handle.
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
                {MIS_TEXT, IDM_SAVEAS, "~Save As..."},
                {MIS_TEXT, IDM_ABOUT, "~About"},
                {MIS_TEXT, IDM_SAVEDATA, "Save ~Data As..."},
                {MIS_TEXT, IDM_COLOURS, "C~olour Curves"},
                {MIS_TEXT, IDM_LOGRADIANCE, "Lo~garithmic Radiance"},
                {MIS_TEXT, IDM_LOGWAVELENGTH, "Logarithmic ~Wavelength"},
                {MIS_TEXT, IDM_SMOOTHCURVES, "Smooth C~urves"},
                {MIS_TEXT, IDM_FITRADIANCE, "~Fit Radiance to Range"},
                {MIS_TEXT, IDM_TOTALS, "~Totals..."}};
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

void ShowTotals(HWND client) {
    const std::string text = TotalsText();
    const std::string caption = std::string(ProgramTitle) + " Totals";
    WinMessageBox(HWND_DESKTOP, client, text.c_str(), caption.c_str(), 0, MB_OK | MB_INFORMATION);
}

// While the plot is shown, the pointer's pel over the plot area gets a tip with the values there; anywhere
// else, none. The console never shows one.
void ShowReadout(HWND client, MPARAM mp1) {
    // The macros give unsigned halves; the cast to SHORT restores the sign, so 0xFFFF is -1 and
    // not 65535 when the pointer is left of or below the client.
    POINTL at{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    std::string text;
    if (!TextMode && AwaitingKey &&
        PlotReadout(static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y), text))
        WinShowTip(client, &at, text.c_str());
    else
        WinShowTip(client, nullptr, nullptr);
}

}  // namespace

// Works through SysMenu, so AddMenuItems must have run. IDM_ABOUT is not in the list and so stays
// available while the other items are disabled.
void EnablePrintItems(bool enable) {
    for (USHORT id : {IDM_PRINT, IDM_LARGEPRINT, IDM_SAVEAS, IDM_SAVEDATA, IDM_COLOURS, IDM_LOGRADIANCE,
                      IDM_LOGWAVELENGTH, IDM_SMOOTHCURVES, IDM_FITRADIANCE, IDM_TOTALS}) {
        WinSendMsg(SysMenu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
                   MPFROM2SHORT(MIA_DISABLED, enable ? 0 : MIA_DISABLED));
    }
}

MRESULT ClientWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            // The order matters: the items must exist before they are disabled or checked.
            // Returning zero lets the window's creation go on.
            AddMenuItems(hwnd);
            EnablePrintItems(false);
            ReadChoices();
            return nullptr;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case IDM_PRINT:
                    if (!TextMode) {
                        // LargePrint is set first because PrintPlot takes no argument that could
                        // tell it the size.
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
                case IDM_TOTALS:
                    if (!TextMode) ShowTotals(hwnd);
                    break;
                default:
                    // Ids without a case of their own are looked up among the views; an unknown
                    // one does nothing.
                    for (const PlotChoice& choice : PlotChoices)
                        if (SHORT1FROMMP(mp1) == choice.id) Toggle(hwnd, choice);
                    break;
            }
            return nullptr;
        case WM_CHAR:
            // While a line is being typed, key messages go to the console, releases included.
            // Otherwise only a press ends the wait, so that letting go of the Enter that closed
            // the input line does not dismiss the plot.
            if (InputActive)
                ConsoleKey(mp1, mp2);
            else if (AwaitingKey && !(SHORT1FROMMP(mp1) & KC_KEYUP))
                AwaitingKey = false;
            return nullptr;
        case WM_MOUSEMOVE:
            ShowReadout(hwnd, mp1);
            return nullptr;
        case WM_SIZE:
            ClientWidth = static_cast<std::int16_t>(SHORT1FROMMP(mp2));
            ClientHeight = static_cast<std::int16_t>(SHORT2FROMMP(mp2));
            return nullptr;
        case WM_PAINT: {
            // The begin and end calls mark the window as painted; without them WM_PAINT would keep
            // coming. The plot itself is drawn through ClientPS, not through the space returned
            // here.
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
