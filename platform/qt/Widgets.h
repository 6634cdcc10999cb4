#pragma once
// The frame window's widgets: a slim system-menu bar above the client area.

#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>

#include "cairo/CairoDevice.h"
#include "core/Backend.h"
#include "pm/types.h"

namespace platform::qt {

class ClientWidget final : public QWidget {
  public:
    ClientWidget(HWND client, EventSink& events, QWidget* parent);
    HWND Handle() const { return client_; }
    // What the core draws on: where the platform allows, the window's own pels in Qt's backing
    // store (so they exist once), else an image of the widget's own that each paint copies.
    cairo::CairoDevice* Device();
    // Hands the image, without the cursor, to read (the cursor may be inverted into the shown pels).
    void ReadImage(const std::function<void(cairo_surface_t*)>& read);
    void SetCursor(const CursorShape& cursor);
    // The image changed within these pels (from the bottom left): repaint them alone.
    void ShowChanged(const RECTL& changed);
    // Makes the backing image for a client area of w × h pels at the device pixel ratio.
    void MakeImage(int w, int h);

  protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

  private:
    class Image;
    // Where the client's pels lie in the backing store while cairo draws there.
    struct StorePlace {
        const uchar* bits = nullptr;
        QSize size;
        qsizetype stride = 0;
        QPoint at;           // the client's top left, in store pixels
        bool alpha = false;  // premultiplied ARGB (X11's store, for one): every pel stays opaque
    };

    // The cursor's pels, in widget coordinates, or an empty rectangle while it is not drawn.
    QRect CursorRect() const;
    // The backing store's image when cairo may draw into it at the client's place, else null.
    QImage* StoreImage(StorePlace& place) const;
    bool StoreIntact() const;
    // Whether cairo still draws into an intact store; one that lost the pels is left for a white image.
    bool CheckStore();
    // cairo moves onto the store (the widget's image copied there) / back onto an image of its own
    // (the store's pels copied out, or white when the store lost them).
    bool Attach();
    void Detach(bool keepPixels);
    // The white image that waits for the store gets pels: the store's, else its own.
    void Materialize(bool tryStore);
    // The store's pels of the client as a QImage sharing them.
    QImage StoreView() const;
    // Inverts the cursor's pels in the store (twice gives them back).
    void FlipCursor(const QRect& r);
    // Puts the cursor into the store's pels where it is drawn now, taking it out where it was.
    void SyncCursor();
    // Around each drawing call on the store: the cursor out of the pels, and back after.
    void BeginDraw();
    void EndDraw();
    // Opens a write to the store's pels outside Qt's paints (closed with endPaint); false when the store
    // no longer holds them.
    bool OpenStorePaint();

    double Ratio() const;
    // Remakes the image when the device pixel ratio changed (another screen, another scale) and
    // has the program draw it again.
    void FollowRatio();
    void WatchScreen();

    HWND client_;
    EventSink& events_;
    std::unique_ptr<Image> device_;
    double imageRatio_ = 0;
    QMetaObject::Connection screenDpi_;
    bool attached_ = false;      // cairo draws into the backing store
    StorePlace place_;           // valid while attached
    QRect cursorInStore_;        // where the store's pels hold the inverted cursor
    QSize pels_;                 // the image's size in device pixels
    bool whitePending_ = false;  // all white, waiting for the store
    bool drawOpen_ = false;      // a drawing call writes to the store now
    CursorShape cursor_;
    int pelWidth_ = -1, pelHeight_ = -1;
    std::set<int> pressed_;
    QTimer flash_;
    bool flashOn_ = true;
};

class FrameWidget final : public QWidget {
  public:
    FrameWidget(HWND frame, HWND client, EventSink& events);
    HWND Handle() const { return frame_; }
    ClientWidget* Client() const { return client_; }
    QMenu* Menu() const { return menu_; }
    int BarHeight() const;
    void SetMenu(const std::vector<MenuEntry>& items);
    void OpenMenu();
    // Puts the whole frame, the window manager's decorations included, in the middle of the
    // screen's available area (its top left corner inside it when it is larger). The decorations
    // are known only once the window manager has framed the window: it is centred again then.
    void Centre();

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    HWND frame_;
    EventSink& events_;
    QWidget* bar_;
    QToolButton* button_;
    QMenu* menu_;
    ClientWidget* client_;
    bool centreWhenFramed_ = false;
};

}  // namespace platform::qt
