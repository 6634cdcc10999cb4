#pragma once
// Window services: anchor block, queue, windows, messages, menus, cursor,
// message box, paint bracketing and system values.

#include "pm/types.h"

constexpr HWND HWND_DESKTOP = 1;

// Messages.
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_SIZE = 0x0007;
constexpr ULONG WM_COMMAND = 0x0020;
// The source of a WM_COMMAND (low word of its second parameter).
constexpr USHORT CMDSRC_MENU = 2;
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002A;
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_CHAR = 0x007A;
// The pointer moved over the window: mp1 the pel under it (x, y from the window's bottom left, signed
// 16-bit), mp2 0 (no hit-test code, no key flags). Posted; a move not yet taken is replaced by the next.
constexpr ULONG WM_MOUSEMOVE = 0x0070;
constexpr ULONG WM_USER = 0x1000;

// Class styles and window styles.
constexpr ULONG CS_SIZEREDRAW = 0x00000004;
constexpr ULONG WS_VISIBLE = 0x80000000;

// Frame creation flags.
constexpr ULONG FCF_TITLEBAR = 0x00000001;
constexpr ULONG FCF_SYSMENU = 0x00000002;
constexpr ULONG FCF_SIZEBORDER = 0x00000008;
constexpr ULONG FCF_MINBUTTON = 0x00000010;
constexpr ULONG FCF_MAXBUTTON = 0x00000020;
constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
constexpr ULONG FCF_TASKLIST = 0x00000800;
static_assert((FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
               FCF_SHELLPOSITION | FCF_TASKLIST) == 0xC3B);

// Frame control identifiers and WinQueryWindow codes.
constexpr ULONG FID_SYSMENU = 0x8002;
constexpr ULONG FID_CLIENT = 0x8008;
constexpr LONG QW_PARENT = 5;
constexpr LONG QW_OWNER = 6;

// Key flags of WM_CHAR (low 16 bits of the first parameter).
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;

// Virtual keys (bits 16-31 of the second parameter of WM_CHAR).
constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_NEWLINE = 0x08;
constexpr USHORT VK_SHIFT = 0x09;
constexpr USHORT VK_CTRL = 0x0A;
constexpr USHORT VK_ALT = 0x0B;
constexpr USHORT VK_ALTGRAF = 0x0C;
constexpr USHORT VK_PAUSE = 0x0D;
constexpr USHORT VK_CAPSLOCK = 0x0E;
constexpr USHORT VK_ESC = 0x0F;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_PRINTSCRN = 0x19;
constexpr USHORT VK_INSERT = 0x1A;
constexpr USHORT VK_DELETE = 0x1B;
constexpr USHORT VK_SCRLLOCK = 0x1C;
constexpr USHORT VK_NUMLOCK = 0x1D;
constexpr USHORT VK_ENTER = 0x1E;
constexpr USHORT VK_F1 = 0x20;  // VK_F1 + n - 1 for Fn, n = 1 to 24

// Menus.
constexpr ULONG MM_INSERTITEM = 0x0180;
constexpr ULONG MM_QUERYITEM = 0x0182;
constexpr ULONG MM_SETITEMATTR = 0x0192;
constexpr ULONG MM_QUERYITEMATTR = 0x0193;
constexpr ULONG MM_ITEMIDFROMPOSITION = 0x0190;
constexpr ULONG MM_QUERYITEMCOUNT = 0x0184;
constexpr SHORT MIT_END = -1;
constexpr SHORT MIT_ERROR = -1;
constexpr USHORT MIS_TEXT = 0x0001;
constexpr USHORT MIS_SUBMENU = 0x0010;
constexpr USHORT MIS_SEPARATOR = 0x0004;
constexpr USHORT MIS_SYSCOMMAND = 0x0040;
constexpr USHORT MIA_CHECKED = 0x2000;
constexpr USHORT MIA_DISABLED = 0x4000;

// System commands of the system menu's pull-down.
constexpr USHORT SC_SYSMENU = 0x8001;
constexpr USHORT SC_RESTORE = 0x8002;
constexpr USHORT SC_MINIMIZE = 0x8003;
constexpr USHORT SC_MAXIMIZE = 0x8004;
constexpr USHORT SC_CLOSE = 0x8005;

// Cursor.
constexpr ULONG CURSOR_FLASH = 0x0004;
constexpr ULONG CURSOR_SETPOS = 0x8000;

// Message box styles and results.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_QUERY = 0x0010;
constexpr ULONG MB_WARNING = 0x0020;
constexpr ULONG MB_INFORMATION = 0x0030;
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_ERROR = 0xFFFF;

// The standard file dialog.
constexpr ULONG FDS_CENTER = 0x00000001;
constexpr ULONG FDS_SAVEAS_DIALOG = 0x00000100;
constexpr LONG DID_OK = 1;
constexpr LONG DID_CANCEL = 2;
// Why the dialog gave no file (lSRC).
constexpr LONG FDS_SUCCESSFUL = 0;
constexpr LONG FDS_ERR_PATH_TOO_LONG = 1;  // the name chosen is longer than szFullFile holds
// The longest full file name the dialog hands back, its terminating zero included.
constexpr ULONG CCHMAXPATH = 4096;

struct FILEDLG {
    ULONG cbSize;
    ULONG fl;
    LONG lReturn;  // DID_OK or DID_CANCEL once the dialog ends
    LONG lSRC;     // FDS_SUCCESSFUL, or why a name the user chose was given back as DID_CANCEL
    PCSZ pszTitle;
    PCSZ pszOKButton;
    PCSZ* papszITypeList;         // the file types offered, "Name (*.ext)", ending with a null entry
    PCSZ pszIType;                // in: the type offered first; out: the entry of the list chosen last
    CHAR szFullFile[CCHMAXPATH];  // in: the suggested name (a bare name lands in the documents folder); out:
                                  // the chosen one
};
using PFILEDLG = FILEDLG*;

// Clipboard formats.
constexpr ULONG CF_TEXT = 1;

// Code pages for WinCpTranslateString.
constexpr ULONG CP_437 = 437;
constexpr ULONG CP_UTF8 = 1208;

// System values.
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;

HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, ULONG* pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flClientStyle, ULONG hmod, ULONG idResources, HWND* phwndClient);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
BOOL WinDestroyWindow(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

BOOL WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
MRESULT WinDispatchMsg(HAB hab, PQMSG pqmsg);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);
// Runs the dialog modally (a loop of the platform's own); the answer is in pfild->lReturn and szFullFile.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);

BOOL WinOpenClipbrd(HAB hab);
// The clipboard's data in the format, or null: for CF_TEXT a zero-ended code page 437 text (characters
// without a code page 437 form left out) of the clipboard text's first 65536 characters at most, valid
// until WinCloseClipbrd.
PVOID WinQueryClipbrdData(HAB hab, ULONG fmt);
BOOL WinCloseClipbrd(HAB hab);

// Translates a zero-ended text between code pages into pchDest (at most cchDest bytes, zero included);
// characters without a form in the target are left out. FALSE when the text does not fit or a code page
// is unknown.
BOOL WinCpTranslateString(HAB hab, ULONG cpSrc, PCSZ pszSrc, ULONG cpDst, ULONG cchDest, PCH pchDest);

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);

BOOL WinCreateCursor(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy, ULONG fs, const RECTL* prclClip);
BOOL WinShowCursor(HWND hwnd, BOOL fShow);
BOOL WinDestroyCursor(HWND hwnd);

LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

// Ours, not the legacy system's: a tooltip over a client window. Shows pszText (code page 437, lines
// separated by '\n') beside the pel *pptl (from the window's bottom left); a null or empty text hides the
// window's tip. The platform hides it too when the pointer leaves the window. FALSE for a window that is
// not a client.
BOOL WinShowTip(HWND hwnd, const POINTL* pptl, PCSZ pszText);

// Error information: the cause of the last failed call, as a code and the platform's own words.
using ERRORID = ULONG;
constexpr ULONG SEVERITY_NOERROR = 0x0000;
constexpr ULONG SEVERITY_WARNING = 0x0004;
constexpr ULONG SEVERITY_ERROR = 0x0008;
constexpr ERRORID MAKEERRORID(ULONG severity, ULONG code) { return (severity << 16) | (code & 0xFFFF); }
constexpr USHORT ERRORIDERROR(ERRORID id) { return static_cast<USHORT>(id & 0xFFFF); }
constexpr USHORT ERRORIDSEV(ERRORID id) { return static_cast<USHORT>(id >> 16); }

// One block: this record, then cDetailLevel offsets (from the block's start) of zero-ended texts,
// the first the plain-words description of the error.
struct ERRINFO {
    ULONG cbFixedErrInfo;
    ERRORID idError;
    ULONG cDetailLevel;
    ULONG offaoffszMsg;
    ULONG offBinaryData;
};
using PERRINFO = ERRINFO*;

// The last error since the previous call, which it clears; 0 when there is none.
ERRORID WinGetLastError(HAB hab);
// The last error's information (not cleared), or null when there is none; freed with WinFreeErrorInfo.
PERRINFO WinGetErrorInfo(HAB hab);
BOOL WinFreeErrorInfo(PERRINFO perrinfo);
