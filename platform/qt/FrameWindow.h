#pragma once
// The frame window: one raster QWindow with its own QBackingStore, holding a slim system-menu bar
// (drawn here, with one menu button) above the client area, whose pels cairo draws in the same store.

#include <QBackingStore>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <set>
#include <vector>

#include "core/base/Backend.h"
#include "pm/types.h"
#include "qt/ClientArea.h"

namespace platform::qt {

class FrameWindow final : public QWindow {
  public:
    FrameWindow(HWND frame, HWND client, EventSink& events);
    ~FrameWindow() override;
    HWND Handle() const { return frame_; }
    ClientArea* Client() { return client_.get(); }
    QMenu* Menu() const { return menu_.get(); }
    int BarHeight() const;
    // The menu button in window coordinates, and its tooltip.
    QRect ButtonRect() const;
    static QString ButtonTip() { return QStringLiteral("System menu (F10)"); }
    void SetMenu(const std::vector<MenuEntry>& items);
    void OpenMenu();
    // Puts the whole frame, the window manager's decorations included, in the middle of the
    // screen's available area (its top left corner inside it when it is larger). The decorations
    // are known only once the window manager has framed the window: it is centred again then.
    void Centre();
    // Makes a window of this program (a box, a chooser, the menu) stand over this one.
    void Own(QWidget* window);

    // The window's one tooltip, the menu button's or the client's, at a global position. It is kept as
    // shown, so that it reads as gone the moment it is hidden, whatever Qt's fade-out.
    enum class TipOwner { None, Button, Client };
    void ShowTip(const QPoint& global, const QString& text, TipOwner owner);
    // Hides the tip when owner shows it (None: whichever tip is shown).
    void HideTip(TipOwner owner);
    // The text of the tip shown, or empty when none is (Qt may have taken it away itself: a click does).
    QString ShownTip() const;

    // Writes to the store: between these, the store's image (in device pixels), or null when there is
    // none to write to. region in window coordinates.
    QImage* BeginPaint(const QRegion& region);
    void EndPaint();
    // Whether the store keeps every pel between frames (one buffer), so the client draws straight into it.
    bool KeepsPels() const;
    // From now on the client keeps its pels in an image of its own, painted into the store at each flush.
    void LeaveStore();
    // The pels in region (window coordinates) go to the screen once the events now pending are taken.
    void Show(const QRegion& region);
    // The client's top edge: its first row of device pixels, and that row in window coordinates.
    int ClientTopPixels() const;
    double ClientTop() const;
    // The store and the client take the window's size and pixel ratio where they differ.
    void FollowSize();
    // A new store at the window's size and pixel ratio: white, the bar drawn, the client's cursor back.
    void RemakeStore();
    // What assistive technology reads the window by (its interface comes from FrameAccessible).
    QAccessibleInterface* accessibleRoot() const override;

  protected:
    bool event(QEvent* e) override;
    void exposeEvent(QExposeEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void DrawBar();
    void PaintBar(QImage& image, const QRegion& region);
    void SetHover(bool hover);
    // A key event for the open pull-down, which takes the keyboard while it is open; false when none is.
    bool ToPopup(QKeyEvent* e);
    // Remakes the store and the client's image at a new device pixel ratio (another screen, another
    // scale) and has the program draw it again.
    void FollowRatio();
    void WatchScreen();
    void FlushPending();

    HWND frame_;
    EventSink& events_;
    std::unique_ptr<QBackingStore> store_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<ClientArea> client_;
    QSize button_;  // the menu button as the style sizes it
    double storeRatio_ = 0;
    QSize storeSize_;
    int paints_ = 0;  // beginPaint calls not yet ended
    bool keepsPels_ = true;
    const uchar* lastBits_ = nullptr;    // the buffer the last paint began in
    std::vector<const uchar*> painted_;  // the buffers painted whole since the store was made
    bool freshBuffer_ = false;           // the last paint began in a buffer not among them
    QRegion pending_;
    bool flushPosted_ = false;
    bool hover_ = false, buttonDown_ = false;
    QTimer tip_;
    QMetaObject::Connection screenDpi_;
    std::set<int> pressed_;
    QString shownTip_;
    TipOwner tipOwner_ = TipOwner::None;
    bool centreWhenFramed_ = false;
};

}  // namespace platform::qt
