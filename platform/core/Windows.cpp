// Anchor block, queue, classes and windows.

#include <cstring>
#include <map>

#include "core/Backend.h"
#include "core/Core.h"
#include "core/Handles.h"
#include "pm/dos.h"
#include "pm/win.h"

namespace platform {
namespace {

// Keeps the registered classes and every window record, both in maps, and builds a standard window
// from them. WinInitialize must succeed before WinCreateStdWindow, and a client's class must be
// registered by then. Creation adds the frame, its system menu if asked for and its client, then
// sends WM_CREATE and has the backend show the frame. Each record names its frame, which is how
// WinDestroyWindow finds what to remove. Other code reaches records by handle through FindWindow.
struct WindowClass {
    PFNWP proc;
    ULONG style;
};

std::map<std::string, WindowClass> classes;
std::map<HWND, Window> windows;
bool initialized = false;
HMQ queueHandle = NULLHANDLE;

Window& NewWindow(WindowKind kind, HWND parent, HWND frame) {
    HWND h = NewHandle();
    // A map keeps references valid while others are added, so callers may hold one window and
    // create the next.
    Window& w = windows[h];
    w.handle = h;
    w.kind = kind;
    w.parent = parent;
    w.frame = frame;
    return w;
}

void AddSystemMenu(Window& frame) {
    // Two menu windows are made: a bar with one item, and the pull-down with the commands that
    // this item's subMenu names. SysSubMenu follows the same links back.
    Window& bar = NewWindow(WindowKind::Menu, frame.handle, frame.handle);
    bar.id = FID_SYSMENU;
    Window& pull = NewWindow(WindowKind::Menu, bar.handle, frame.handle);
    const struct {
        USHORT id;
        const char* text;
    } commands[] = {{SC_RESTORE, "~Restore"}, {SC_MINIMIZE, "~Minimize"}, {SC_MAXIMIZE, "Ma~ximize"}, {SC_CLOSE, "~Close"}};
    for (const auto& c : commands) {
        MenuItemModel item;
        item.style = MIS_TEXT | MIS_SYSCOMMAND;
        item.id = c.id;
        item.text = c.text;
        pull.items.push_back(item);
    }
    MenuItemModel top;
    top.style = MIS_SUBMENU;
    top.id = SC_SYSMENU;
    top.subMenu = pull.handle;
    bar.items.push_back(top);
    frame.sysMenu = bar.handle;
}

}  // namespace

namespace core {

Window* FindWindow(HWND hwnd) {
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : &it->second;
}

// Handles only grow and the map is sorted by them, so this is the oldest frame still alive.
HWND MainFrame() {
    for (auto& [h, w] : windows)
        if (w.kind == WindowKind::Frame) return h;
    return NULLHANDLE;
}

HWND MainClient() {
    Window* f = FindWindow(MainFrame());
    return f ? f->client : NULLHANDLE;
}

Window* SysSubMenu(HWND frame) {
    Window* f = FindWindow(frame);
    if (!f) return nullptr;
    Window* bar = FindWindow(f->sysMenu);
    if (!bar || bar->items.empty()) return nullptr;
    return FindWindow(bar->items.front().subMenu);
}

void ClientResized(HWND client, LONG cx, LONG cy) {
    Window* w = FindWindow(client);
    if (!w) return;
    w->cx = cx;
    w->cy = cy;
    WinSendMsg(client, WM_SIZE, MPFROM2SHORT(0, 0),
               MPFROM2SHORT(static_cast<USHORT>(cx), static_cast<USHORT>(cy)));
    // Looked up again because the WM_SIZE handler may have destroyed the window.
    if (Window* again = FindWindow(client); again && (again->classStyle & CS_SIZEREDRAW)) again->invalid = true;
}

void CloseRequested(HWND frame) {
    Window* f = FindWindow(frame);
    // Posted rather than sent, so the program handles it from its own loop, and not while a
    // message box is open.
    if (f && f->client) Post(f->client, WM_CLOSE, nullptr, nullptr);
}

}  // namespace core

std::vector<HWND> AllWindows() {
    std::vector<HWND> v;
    for (auto& [h, w] : windows) v.push_back(h);
    return v;
}

}  // namespace platform

using namespace platform;

HAB WinInitialize(ULONG) {
    // Repeated calls succeed without starting the backend twice; after a failure the next call
    // tries again.
    if (!initialized) initialized = GetBackend().Initialize();
    return initialized ? 1 : NULLHANDLE;
}

BOOL WinTerminate(HAB hab) {
    if (hab != 1 || !initialized) return FALSE;
    for (auto& [h, w] : windows)
        if (w.kind == WindowKind::Frame) GetBackend().DestroyFrame(h);
    windows.clear();
    classes.clear();
    GetBackend().Terminate();
    initialized = false;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
    // There is one queue at a time. The handle is only a token: the messages themselves are not
    // kept under it.
    if (hab != 1 || queueHandle) return NULLHANDLE;
    queueHandle = NewHandle();
    return queueHandle;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    if (!hmq || hmq != queueHandle) return FALSE;
    queueHandle = NULLHANDLE;
    return TRUE;
}

BOOL WinRegisterClass(HAB hab, PCSZ name, PFNWP proc, ULONG style, ULONG) {
    if (hab != 1 || !name || !proc) return FALSE;
    // Registering a name again replaces the class for later windows; existing ones keep the
    // procedure they copied.
    classes[name] = WindowClass{proc, style};
    return TRUE;
}

HWND WinCreateStdWindow(HWND parent, ULONG flStyle, ULONG* flags, PCSZ clientClass, PCSZ title, ULONG, ULONG,
                        ULONG, HWND* clientOut) {
    if (parent != HWND_DESKTOP || !initialized) return NULLHANDLE;
    // A null proc means no client. Registered classes never have one, so a frame without a client
    // comes only from a null clientClass.
    WindowClass cls{nullptr, 0};
    if (clientClass) {
        auto it = classes.find(clientClass);
        // Refused before any record is made, so nothing has to be undone.
        if (it == classes.end()) return NULLHANDLE;
        cls = it->second;
    }
    Window& frame = NewWindow(WindowKind::Frame, HWND_DESKTOP, NULLHANDLE);
    HWND frameHandle = frame.handle;
    // The frame belongs to itself, so the sweep in WinDestroyWindow removes it along with its
    // menus and client.
    frame.frame = frameHandle;
    frame.text = title ? title : "";
    if (flags && (*flags & FCF_SYSMENU)) AddSystemMenu(frame);
    HWND clientHandle = NULLHANDLE;
    if (cls.proc) {
        Window& client = NewWindow(WindowKind::Client, frameHandle, frameHandle);
        client.id = FID_CLIENT;
        client.className = clientClass;
        client.proc = cls.proc;
        client.classStyle = cls.style;
        clientHandle = client.handle;
        core::FindWindow(frameHandle)->client = clientHandle;
    }
    // Stored before WM_CREATE is sent, so the program's handler can already use the handle.
    if (clientOut) *clientOut = clientHandle;
    // Sent before the backend makes the frame, so the program has set itself up when the first
    // WM_SIZE arrives.
    if (clientHandle) WinSendMsg(clientHandle, WM_CREATE, nullptr, nullptr);
    // The shell gives the client its size (WM_SIZE) and the first show invalidates it.
    GetBackend().CreateFrame(frameHandle, clientHandle, (flStyle & WS_VISIBLE) != 0);
    if (Window* c = core::FindWindow(clientHandle)) c->invalid = true;
    return frameHandle;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
    Window* w = core::FindWindow(hwnd);
    if (!w) return FALSE;
    w->text = text ? text : "";
    if (w->kind == WindowKind::Frame) GetBackend().SetTitle(hwnd, w->text);
    return TRUE;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    Window* w = core::FindWindow(hwnd);
    if (!w) return NULLHANDLE;
    if (cmd == QW_PARENT) return w->parent;
    // A menu answers with its frame even when its parent is the menu bar, as for the pull-down.
    if (cmd == QW_OWNER) return w->kind == WindowKind::Client ? NULLHANDLE : w->frame;
    return NULLHANDLE;
}

HWND WinWindowFromID(HWND parent, ULONG id) {
    Window* f = core::FindWindow(parent);
    if (!f || f->kind != WindowKind::Frame) return NULLHANDLE;
    if (id == FID_SYSMENU) return f->sysMenu;
    if (id == FID_CLIENT) return f->client;
    return NULLHANDLE;
}

BOOL WinDestroyWindow(HWND hwnd) {
    Window* w = core::FindWindow(hwnd);
    if (!w || w->kind != WindowKind::Frame) return FALSE;
    GetBackend().DestroyFrame(hwnd);
    // Removes each record whose frame is hwnd. With handles 0x101 for the frame, 0x102 and 0x103
    // for its menus and 0x104 for its client, all four go. Messages still queued for them are
    // dropped at dispatch, as WinSendMsg no longer finds the window.
    for (auto it = windows.begin(); it != windows.end();) {
        if (it->second.frame == hwnd)
            it = windows.erase(it);
        else
            ++it;
    }
    return TRUE;
}

LONG WinQuerySysValue(HWND, LONG id) {
    if (id == SV_CXSCREEN) return GetBackend().ScreenWidth();
    if (id == SV_CYSCREEN) return GetBackend().ScreenHeight();
    return 0;
}

// Does not return: the exception passes up through whatever handlers and loops are running, and
// the first argument is ignored.
VOID DosExit(ULONG, ULONG result) { throw ProcessExit{static_cast<int>(result)}; }
