#pragma once
// The frame window's widgets: a slim system-menu bar above the client area.

#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <memory>
#include <set>

#include "core/Backend.h"
#include "pm/types.h"
#include "qt/CairoDevice.h"

namespace platform::qt {

class ClientWidget final : public QWidget {
public:
    ClientWidget(HWND client, EventSink& events, QWidget* parent);
    HWND Handle() const { return client_; }
    CairoDevice* Device() const { return device_.get(); }
    void SetCursor(const CursorShape& cursor);
    // Makes the backing image for a client area of w × h pels at the device pixel ratio.
    void MakeImage(int w, int h);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    double Ratio() const;
    // Remakes the image when the device pixel ratio changed (another screen, another scale) and
    // has the program draw it again.
    void FollowRatio();
    void WatchScreen();

    HWND client_;
    EventSink& events_;
    std::unique_ptr<CairoDevice> device_;
    double imageRatio_ = 0;
    QMetaObject::Connection screenDpi_;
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
