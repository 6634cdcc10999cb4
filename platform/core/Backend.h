#pragma once
// What the core asks of a windowing backend. The core keeps every rule the
// program relies on; a backend only moves pixels, pages and events.

#include <functional>
#include <memory>
#include <string>

#include "pm/types.h"

namespace platform {

class Device;

struct TextMeasure {
    double advance = 0;   // world units along the baseline
    double ascent = 0;    // world units above the baseline
    double descent = 0;   // world units below it (positive)
};

class Backend {
public:
    virtual ~Backend() = default;

    // Application lifetime.
    virtual bool Initialize() = 0;
    virtual void Terminate() = 0;

    // Takes in what the window system has queued; with wait, blocks until something arrives.
    virtual void Pump(bool wait) = 0;

    // Windows. CreateFrame makes the frame and client widgets, gives the client its
    // shell size (reported through core::ClientResized) and shows the frame.
    virtual void CreateFrame(HWND frame, HWND client, bool visible) = 0;
    virtual void SetTitle(HWND frame, const std::string& text) = 0;
    virtual void DestroyFrame(HWND frame) = 0;
    virtual void FrameCommand(HWND frame, USHORT sysCommand) = 0;  // restore, minimize, maximize
    virtual void MenuChanged(HWND frame) = 0;
    virtual Device* ClientDevice(HWND client) = 0;
    virtual void ClientUpdate(HWND client) = 0;  // the image changed: show it
    virtual void CursorChanged(HWND client) = 0;
    virtual LONG ScreenWidth() = 0;
    virtual LONG ScreenHeight() = 0;

    // Message box: opened without a nested loop of its own; the core runs the loop.
    virtual void OpenMessageBox(HWND owner, const std::string& text, const std::string& caption, ULONG style) = 0;
    virtual bool MessageBoxOpen() = 0;

    // Fonts.
    virtual void FontMetrics(const FATTRS& font, FONTMETRICS& out) = 0;
    virtual TextMeasure MeasureText(const FATTRS& font, const SIZEF& box, const std::string& text) = 0;
};

Backend& GetBackend();
void SetBackend(std::unique_ptr<Backend> backend);

// What the core asks of a print spooler: its queues, the default one, and documents
// (a page per document, handed to the queue when it ends). Kept apart from the window
// backend so a spooler serves whichever backend draws. Without one installed, there
// are no queues and every document fails.
class Spooler {
public:
    virtual ~Spooler() = default;
    // The queue's name as the spooler spells it, or empty when it has no such queue.
    virtual std::string FindQueue(const std::string& queue) = 0;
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
void SetSpooler(std::unique_ptr<Spooler> spooler);

}  // namespace platform
