// Anchor block, message queue handle, classes and windows.

#include "core/win/Windows.h"

#include <map>

#include "core/base/Backend.h"
#include "core/base/Core.h"
#include "core/base/Handles.h"
#include "pm/dos.h"
#include "pm/win.h"

namespace platform {
namespace {

struct WindowClass {
    PFNWP proc;
    ULONG style;
};

// Filled by WinRegisterClass and read when a window is created; emptied by WinTerminate.
std::map<std::string, WindowClass> classes;
HandleTable<FrameRecord> frames;
HandleTable<ClientRecord> clients;
HandleTable<MenuRecord> menus;
bool initialized = false;
HMQ queueHandle = NULLHANDLE;

// Builds two levels: a bar whose single item opens a pull-down with the four commands. SysSubMenu
// relies on this shape, as it follows the bar's first item. Both menus carry the frame's handle,
// by which DestroyFrameRecords finds them.
void AddSystemMenu(FrameRecord& frame) {
    MenuRecord& bar = menus.Add();
    bar.parent = bar.frame = frame.handle;
    bar.id = FID_SYSMENU;
    HWND barHandle = bar.handle;
    MenuRecord& pull = menus.Add();
    pull.parent = barHandle;
    pull.frame = frame.handle;
    const struct {
        USHORT id;
        const char* text;
    } commands[] = {{SC_RESTORE, "~Restore"},
                    {SC_MINIMIZE, "~Minimize"},
                    {SC_MAXIMIZE, "Ma~ximize"},
                    {SC_CLOSE, "~Close"}};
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
    // Looked up again by handle, so nothing depends on the reference bar outliving the second Add.
    core::FindMenu(barHandle)->items.push_back(top);
    frame.sysMenu = barHandle;
}

void DestroyFrameRecords(HWND frame) {
    clients.EraseIf([&](const ClientRecord& c) { return c.frame == frame; });
    menus.EraseIf([&](const MenuRecord& m) { return m.frame == frame; });
    frames.Erase(frame);
}

}  // namespace

namespace core {

FrameRecord* FindFrame(HWND hwnd) { return frames.Find(hwnd); }
ClientRecord* FindClient(HWND hwnd) { return clients.Find(hwnd); }
MenuRecord* FindMenu(HWND hwnd) { return menus.Find(hwnd); }

// The pointers lead into the table itself, so use them at once and do not keep them past the
// destruction of a window.
std::vector<ClientRecord*> Clients() {
    std::vector<ClientRecord*> v;
    for (auto& [h, c] : clients) v.push_back(&c);
    return v;
}

// Null when the frame is unknown, has no system menu or has an empty bar; ShowMenu and
// MatchFrameState then do nothing.
MenuRecord* SysSubMenu(HWND frame) {
    FrameRecord* f = FindFrame(frame);
    MenuRecord* bar = f ? FindMenu(f->sysMenu) : nullptr;
    if (!bar || bar->items.empty()) return nullptr;
    return FindMenu(bar->items.front().subMenu);
}

}  // namespace core
}  // namespace platform

using namespace platform;

HAB WinInitialize(ULONG) {
    // A repeated call after success does not start the backend twice, while a failed start leaves
    // the flag false and can be tried again. The anchor block is the constant 1, which other calls
    // compare against.
    if (!initialized) initialized = GetBackend().Initialize(core::Events());
    return initialized ? 1 : NULLHANDLE;
}

BOOL WinTerminate(HAB hab) {
    if (hab != 1 || !initialized) return FALSE;
    // The backend closes its frames while the table still lists them, and is itself ended only
    // after the records are gone.
    for (auto& [h, f] : frames) GetBackend().DestroyFrame(h);
    frames.Clear();
    clients.Clear();
    menus.Clear();
    classes.clear();
    GetBackend().Terminate();
    initialized = false;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
    if (hab != 1 || queueHandle) return NULLHANDLE;
    // The handle is a token that allows one queue at a time; Post and WinGetMsg do not consult it.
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
    // Registering a name again replaces its entry, but windows already made keep the procedure and
    // style copied into their records.
    classes[name] = WindowClass{proc, style};
    return TRUE;
}

HWND WinCreateStdWindow(HWND parent, ULONG flStyle, ULONG* flags, PCSZ clientClass, PCSZ title, ULONG, ULONG,
                        ULONG, HWND* clientOut) {
    if (parent != HWND_DESKTOP || !initialized) return NULLHANDLE;
    WindowClass cls{nullptr, 0};
    if (clientClass) {
        auto it = classes.find(clientClass);
        // An unknown class is refused before any record is added, so there is nothing to undo.
        if (it == classes.end()) return NULLHANDLE;
        cls = it->second;
    }
    FrameRecord& frame = frames.Add();
    HWND frameHandle = frame.handle;
    frame.text = title ? title : "";
    if (flags && (*flags & FCF_SYSMENU)) AddSystemMenu(frame);
    HWND clientHandle = NULLHANDLE;
    if (cls.proc) {
        ClientRecord& client = clients.Add();
        client.frame = frameHandle;
        client.className = clientClass;
        client.proc = cls.proc;
        client.classStyle = cls.style;
        clientHandle = client.handle;
        core::FindFrame(frameHandle)->client = clientHandle;
    }
    // Filled in before WM_CREATE is sent, so a window procedure that reads the caller's variable
    // already finds the handle there.
    if (clientOut) *clientOut = clientHandle;
    if (clientHandle) WinSendMsg(clientHandle, WM_CREATE, nullptr, nullptr);
    // The shell gives the client its size (WM_SIZE) and the first show invalidates it.
    GetBackend().CreateFrame(frameHandle, clientHandle, (flStyle & WS_VISIBLE) != 0);
    // A frame starts in its normal state.
    MatchFrameState(frameHandle, FrameState::Normal);
    // Looked up afresh, since the window procedure has run meanwhile and may have destroyed the
    // window. Even at size 0 by 0 this leaves a paint pending.
    if (ClientRecord* c = core::FindClient(clientHandle)) c->update.AddAll(c->cx, c->cy);
    return frameHandle;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
    FrameRecord* f = core::FindFrame(hwnd);
    // A client or a menu accepts the call without effect; only an unknown handle fails.
    if (!f) return core::FindClient(hwnd) || core::FindMenu(hwnd) ? TRUE : FALSE;
    f->text = text ? text : "";
    GetBackend().SetTitle(hwnd, f->text);
    return TRUE;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
    if (core::FindFrame(hwnd)) return cmd == QW_PARENT ? HWND_DESKTOP : cmd == QW_OWNER ? hwnd : NULLHANDLE;
    if (ClientRecord* c = core::FindClient(hwnd)) return cmd == QW_PARENT ? c->frame : NULLHANDLE;
    if (MenuRecord* m = core::FindMenu(hwnd)) {
        if (cmd == QW_PARENT) return m->parent;
        if (cmd == QW_OWNER) return m->frame;
    }
    return NULLHANDLE;
}

HWND WinWindowFromID(HWND parent, ULONG id) {
    FrameRecord* f = core::FindFrame(parent);
    if (!f) return NULLHANDLE;
    if (id == FID_SYSMENU) return f->sysMenu;
    if (id == FID_CLIENT) return f->client;
    return NULLHANDLE;
}

BOOL WinDestroyWindow(HWND hwnd) {
    // Only a frame can be destroyed here; its client and menus go with it.
    if (!core::FindFrame(hwnd)) return FALSE;
    GetBackend().DestroyFrame(hwnd);
    DestroyFrameRecords(hwnd);
    return TRUE;
}

LONG WinQuerySysValue(HWND, LONG id) {
    if (id == SV_CXSCREEN) return GetBackend().ScreenWidth();
    if (id == SV_CYSCREEN) return GetBackend().ScreenHeight();
    return 0;
}

// Leaves by exception, so the destructors of the program's open scopes run on the way up to
// RunToExit.
VOID DosExit(ULONG, ULONG result) { throw ProcessExit{static_cast<int>(result)}; }

int platform::core::RunToExit(void (*programMain)()) {
    int code = 0;
    try {
        programMain();
    } catch (const ProcessExit& e) {
        code = e.code;
    }
    // Reached after a plain return, with code 0, and after DosExit, with its result. If the
    // program has already terminated the anchor block itself, this call returns FALSE and does
    // nothing.
    WinTerminate(1);
    return code;
}
