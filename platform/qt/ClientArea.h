#pragma once
// The client area: its pels are the frame window's own, in the window's backing store below the bar.
// cairo draws there between the store's beginPaint and endPaint over what the call can touch, and
// the window flushes what changed.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <functional>
#include <memory>

#include "cairo/CairoDevice.h"
#include "core/base/Backend.h"
#include "pm/types.h"

namespace platform::qt {

class FrameWindow;

class ClientArea final {
  public:
    ClientArea(FrameWindow& frame, HWND client, EventSink& events);
    ~ClientArea();
    ClientArea(const ClientArea&) = delete;
    ClientArea& operator=(const ClientArea&) = delete;

    HWND Handle() const { return client_; }
    FrameWindow& Frame() const { return frame_; }
    int width() const { return pelWidth_ < 0 ? 0 : pelWidth_; }
    int height() const { return pelHeight_ < 0 ? 0 : pelHeight_; }
    QRect rect() const { return QRect(0, 0, width(), height()); }
    bool isVisible() const;
    // The image's size in device pixels (1 × 1 for a side of 0).
    QSize Pels() const { return pels_; }
    // What the core draws on: the client's pels in the store, reached only inside each drawing call.
    cairo::CairoDevice* Device();
    // Hands the image, without the cursor, to read.
    void ReadImage(const std::function<void(cairo_surface_t*)>& read);
    void SetCursor(const CursorShape& cursor);
    // The pointer moved to this place of the client (client coordinates, from the top left).
    void MouseMoved(const QPointF& at);
    // The client's tooltip beside pel x, y (from the bottom left).
    void ShowTip(LONG x, LONG y, const QString& text);
    // The image changed within these pels (from the bottom left): they are flushed alone.
    void ShowChanged(const RECTL& changed);
    // The client area is w × h pels from now on; the core hears of a change.
    void Resize(int w, int h);
    // Sizes the image for a client area of w × h pels at the window's pixel ratio.
    void MakeImage(int w, int h);
    // The store was made anew, all white: the cursor is put back into it.
    void StoreRemade();
    // Whether the client's pels are an image of its own, which each flush paints into the store (a
    // store that hands out another buffer for each frame, or one at another ratio than the screen's).
    bool OwnImage() const { return own_ != nullptr; }
    // The store no longer holds the pels: they move into an image of the client's own.
    void LeaveStore();
    // Paints the client's part of region (window coordinates) from its own image, the cursor over it.
    void Compose(QImage& store, const QRegion& region);
    // Whether the screen's pixel ratio differs from the image's.
    bool RatioChanged() const;

  private:
    class Image;
    friend class Image;

    double WantedRatio() const;
    // The cursor's pels in client coordinates, or an empty rectangle while it is not drawn.
    QRect CursorRect() const;
    // The client pels a drawing call may touch, from the bottom-left area the core works out.
    QRect ClientRect(const RECTL& area) const;
    // Client pels as the window's region that holds them.
    QRegion InWindow(const QRect& r) const;
    // Opens a write to the client's pels within r (client coordinates): the device draws on the store
    // until Close. False where there is nothing to draw on (a side of 0, no store yet).
    bool Open(const QRect& r);
    void Close();
    void DropView();
    // Inverts the cursor's pels in the open view (twice gives them back).
    void Flip(const QRect& r);
    // Puts the cursor into the store's pels where it is drawn now, taking it out where it was.
    void SyncCursor();
    // Around each drawing call: the cursor taken out of the pels it may touch, and put back after.
    void BeginDraw(const RECTL& area);
    void EndDraw();

    FrameWindow& frame_;
    HWND client_;
    EventSink& events_;
    std::unique_ptr<Image> device_;
    cairo_surface_t* idle_;            // 1 × 1: drawn on outside the store (a side of 0)
    cairo_surface_t* own_ = nullptr;   // the client's own image, where the store cannot hold its pels
    cairo_surface_t* view_ = nullptr;  // the store's pels as cairo draws on them while a write is open
    QImage* store_ = nullptr;          // the store's image while a write is open
    double ratio_ = 1;
    QSize pels_{1, 1};
    int pelWidth_ = -1, pelHeight_ = -1;
    QRect cursorInStore_;  // where the store's pels hold the inverted cursor
    bool cursorOut_ = false;
    CursorShape cursor_;
    QTimer flash_;
    bool flashOn_ = true;
};

}  // namespace platform::qt
