#pragma once
// What the core asks of a windowing backend, and what the backend reports back. The
// core keeps every rule the program relies on and tells the backend what to show; the
// backend only moves pixels, pages and events, and never reads the core's records.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "pm/types.h"

namespace platform {

class Device;

struct TextMeasure {
    double advance = 0;  // world units along the baseline
    double ascent = 0;   // world units above the baseline
    double descent = 0;  // world units below it (positive)
};

// One item of a frame's system menu as the user sees it.
struct MenuEntry {
    USHORT id = 0;
    bool separator = false;
    bool enabled = true;
    bool checked = false;  // shown with a check mark
    std::string text;      // code page 437, "~" before the mnemonic
};

// The text cursor of a client window, in pels from the bottom left.
struct CursorShape {
    bool exists = false;
    bool shown = false;  // drawn only when it exists and is shown
    bool flashing = false;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // the drawn size: never 0
};

// How the window system shows a frame.
enum class FrameState { Normal, Minimized, Maximized };

// The standard file dialog as the program asked for it.
struct FileChooserRequest {
    std::string title;                 // code page 437
    std::vector<std::string> filters;  // "Name (*.ext)", code page 437
    std::string initialFilter;
    std::string suggested;  // a file name (the file system's bytes): bare, it lands in the documents folder
};

// One document file a file device context writes: the type, the form, and where it goes.
struct FileDocument {
    std::string path;     // the file system's bytes
    std::string driver;   // "PDF", "SVG" or "PNG" (drawn), or "CSV" (data)
    bool a4 = false;      // a portrait A4 page that the drawing is fitted onto
    LONG cx = 0, cy = 0;  // otherwise the page in pels
    std::string title;    // the document's name
    std::string data;     // a data file's contents, as the program sent them
};

// What the window system reports, delivered to the core.
class EventSink {
  public:
    virtual ~EventSink() = default;
    // The client area now has this size: sends WM_SIZE and, under CS_SIZEREDRAW, invalidates.
    virtual void ClientResized(HWND client, LONG cx, LONG cy) = 0;
    // The client's image was made anew (at another device pixel ratio): the program draws it all again.
    virtual void ClientInvalidated(HWND client) = 0;
    // A key event as WM_CHAR parameters; false when the program does not take it now
    // (a message box is open).
    virtual bool Key(HWND client, MPARAM mp1, MPARAM mp2) = 0;
    // The pointer moved to this pel of the client (from the bottom left).
    virtual void MouseMoved(HWND client, LONG x, LONG y) = 0;
    // The window manager's close.
    virtual void CloseRequested(HWND frame) = 0;
    // The frame became normal, minimized or maximized (by the program or by the window manager).
    virtual void FrameStateChanged(HWND frame, FrameState state) = 0;
    // A click on an item of the frame's system menu.
    virtual void MenuItemChosen(HWND frame, USHORT id) = 0;
    // The box closed with this answer (MBID_OK, MBID_YES, MBID_NO).
    virtual void MessageBoxClosed(ULONG answer) = 0;
    // The file chooser closed: accepted with the chosen file (the file system's bytes) and the file type
    // chosen last (one of the request's filters, or empty), or cancelled.
    virtual void FileChooserClosed(bool accepted, const std::string& path, const std::string& filter) = 0;
};

class Backend {
  public:
    virtual ~Backend() = default;

    // Application lifetime; events arrive at the sink from then on.
    virtual bool Initialize(EventSink& events) = 0;
    virtual void Terminate() = 0;

    // Takes in what the window system has queued; with wait, blocks until something arrives
    // (the core asks to wait only when its loop has nothing to take).
    virtual void Pump(bool wait) = 0;

    // Windows. CreateFrame makes the frame and client widgets, gives the client its
    // shell size (reported through the sink) and shows the frame.
    virtual void CreateFrame(HWND frame, HWND client, bool visible) = 0;
    virtual void SetTitle(HWND frame, const std::string& text) = 0;
    virtual void DestroyFrame(HWND frame) = 0;
    virtual void FrameCommand(HWND frame, USHORT sysCommand) = 0;  // restore, minimize, maximize
    virtual void SetMenu(HWND frame, const std::vector<MenuEntry>& items) = 0;
    virtual Device* ClientDevice(HWND client) = 0;
    // The image changed within these device pels (from the bottom left): show them.
    virtual void ClientUpdate(HWND client, const RECTL& changed) = 0;
    virtual void SetCursor(HWND client, const CursorShape& cursor) = 0;
    // A tooltip beside the client's pel x, y (from the bottom left): text in code page 437, '\n' between
    // lines. It goes with HideTip, and by itself when the pointer leaves the client or the client resizes.
    virtual void ShowTip(HWND client, LONG x, LONG y, const std::string& text) = 0;
    virtual void HideTip(HWND client) = 0;
    virtual LONG ScreenWidth() = 0;
    virtual LONG ScreenHeight() = 0;

    // Message box: opened without a nested loop of its own; the core runs the loop until the
    // sink hears that it closed. frame: the owner's frame, or NULLHANDLE.
    virtual void OpenMessageBox(HWND frame, const std::string& text, const std::string& caption,
                                ULONG style) = 0;
    // The file chooser, opened the same way: the sink hears FileChooserClosed.
    virtual void OpenFileChooser(HWND frame, const FileChooserRequest& request) = 0;

    // The clipboard's text in UTF-8, at most its first maxCharacters characters (empty when it holds none).
    virtual std::string ClipboardText(std::size_t maxCharacters) = 0;
    // Device pixels per pel of the screen: an image file is written at this many pixels a pel.
    virtual double PixelRatio() = 0;

    // Document files: a device for the one page, or null (a file that cannot be made). EndFile
    // writes it whole under its name and is true when that worked; AbortFile leaves nothing.
    virtual Device* StartFile(const FileDocument& document) = 0;
    virtual bool EndFile(Device* file) = 0;
    virtual void AbortFile(Device* file) = 0;
    // A data file, its contents given whole, written under its name by the same rules; true when it was.
    virtual bool WriteFile(const FileDocument& document) = 0;

    // Fonts.
    virtual void FontMetrics(const FATTRS& font, FONTMETRICS& out) = 0;
    virtual TextMeasure MeasureText(const FATTRS& font, const SIZEF& box, const std::string& text) = 0;
};

// A backend that shows no windows: the window calls do nothing. A backend for a run without a
// window system fills in the rest.
class WindowlessBase : public Backend {
  public:
    void Pump(bool) override {}
    void SetTitle(HWND, const std::string&) override {}
    void DestroyFrame(HWND) override {}
    void FrameCommand(HWND, USHORT) override {}
    void SetMenu(HWND, const std::vector<MenuEntry>&) override {}
    Device* ClientDevice(HWND) override { return nullptr; }
    void ClientUpdate(HWND, const RECTL&) override {}
    void SetCursor(HWND, const CursorShape&) override {}
    void ShowTip(HWND, LONG, LONG, const std::string&) override {}
    void HideTip(HWND) override {}
    std::string ClipboardText(std::size_t) override { return {}; }
    double PixelRatio() override { return 1; }
};

Backend& GetBackend();
// Installs a backend; null brings back the headless one.
void SetBackend(std::unique_ptr<Backend> backend);
// Takes the backend out (the headless one serves meanwhile), so a wrapper can hold it.
std::unique_ptr<Backend> TakeBackend();

// A DevOpenDC call as the caller made it: the DEVOPENSTRUC fields it passed, read safely.
struct DevOpenRequest {
    LONG type = 0;
    std::string token;
    LONG count = 0;
    bool hasData = false;
    bool hasLogAddress = false, hasDriverName = false, hasDrivData = false, hasDataType = false;
    std::string logAddress, driverName, dataType;
    DRIVDATA drivData{};  // copied as passed
};

// What the core asks of a print spooler: its queues, the default one, and documents
// (a page per document, handed to the queue when it ends). Kept apart from the window
// backend so a spooler serves whichever backend draws. Without one installed, there
// are no queues and every document fails.
class Spooler {
  public:
    virtual ~Spooler() = default;
    // The queue a queued device context is opened on, as the spooler spells it, or empty
    // when the spooler serves no such queue or driver.
    virtual std::string OpenQueue(const DevOpenRequest& request) = 0;
    virtual std::string DefaultQueue() = 0;  // empty when there is none
    // The profile description "port;driver.model;queue;;" of a queue, or empty.
    virtual std::string QueueDescription(const std::string& queue) = 0;
    // A device for the document's one page, or null; it lives until EndDocument or AbortDocument.
    virtual Device* StartDocument(const std::string& queue, const std::string& title) = 0;
    virtual bool EndDocument(Device* document) = 0;  // true when the spooler took the job
    virtual void AbortDocument(Device* document) = 0;
    // The calls since the last EndPrint are one print, bounded in time as a whole; the next call
    // begins another. A failing call notes its cause (NoteError).
    virtual void EndPrint() = 0;
};

Spooler& GetSpooler();
// Installs a spooler; null brings back the one without queues.
void SetSpooler(std::unique_ptr<Spooler> spooler);
std::unique_ptr<Spooler> TakeSpooler();

}  // namespace platform
