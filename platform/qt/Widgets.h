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
    // The image changed within these pels (from the bottom left): repaint them alone.
    void ShowChanged(const RECTL& changed);
    // Makes the backing image for a client area of w × h pels.
    void MakeImage(int w, int h);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    // The cursor's pels, in widget coordinates, or an empty rectangle while it is not drawn.
    QRect CursorRect() const;

    HWND client_;
    EventSink& events_;
    std::unique_ptr<CairoDevice> device_;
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

protected:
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
};

}  // namespace platform::qt
