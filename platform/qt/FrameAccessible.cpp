/*
 * Answers Qt's accessibility queries about a frame window with a small tree: a node for the window
 * over two leaves, which read their geometry and state from the live window. Factory builds the
 * window's node when Qt asks; that node creates its leaves, registers them with Qt and enters
 * itself in a shared map. ReleaseFrameAccessible finds it there and has Qt delete it, leaves
 * included. The nodes hold plain references to the window, so the release must come before the
 * window's members go.
 */
#include "qt/FrameAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <array>
#include <map>

#include "qt/FrameWindow.h"

namespace platform::qt {
namespace {

// The interfaces made for frames, until they go.
std::map<const QObject*, QAccessibleInterface*> made;

// Moves the corner and keeps the size: with the window's origin at (100, 50) on the screen, a
// rectangle at (2, 1) lands at (102, 51).
QRect OnScreen(const QWindow& window, const QRect& r) {
    return QRect(window.mapToGlobal(r.topLeft()), r.size());
}

// A part of the frame with no object of its own: the menu button or the client area.
class FramePart final : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    enum class Kind { MenuButton, Client };

    FramePart(FrameWindow& frame, QAccessibleInterface& parent, Kind kind)
        : frame_(frame), parent_(parent), kind_(kind) {}

    // With no object to check, a part is valid as long as the window's interface is.
    bool isValid() const override { return parent_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return &frame_; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return &parent_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        if (kind_ != Kind::MenuButton) return QString();
        // The name the button's three bars stand for; the description is its tooltip.
        if (t == QAccessible::Name) return QStringLiteral("System menu");
        if (t == QAccessible::Description) return FrameWindow::ButtonTip();
        return QString();
    }

    QRect rect() const override {
        if (kind_ == Kind::MenuButton) return OnScreen(frame_, frame_.ButtonRect());
        const ClientArea* client = frame_.Client();
        // The bar's height moves the client's rectangle into window coordinates: under a bar 22
        // high, a top of 0 becomes 22. Without a client the answer is an empty rectangle.
        return client ? OnScreen(frame_, client->rect().translated(0, frame_.BarHeight())) : QRect();
    }

    QAccessible::Role role() const override {
        return kind_ == Kind::MenuButton ? QAccessible::ButtonMenu : QAccessible::Client;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !frame_.isVisible();
        // The keys go to the client; the button is reached by the pointer and F10.
        if (kind_ == Kind::MenuButton) s.hasPopup = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Qt casts this void pointer straight back to the action interface, so it must point at
        // that base and not at the start of the object. The client gets null and so offers no
        // actions.
        if (type == QAccessible::ActionInterface && kind_ == Kind::MenuButton)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override {
        if (kind_ != Kind::MenuButton) return {};
        return {pressAction(), showMenuAction()};
    }

    // The name check also stops the client, whose list is empty. OpenMenu returns early while a
    // modal widget is open, so a known name may still show nothing.
    void doAction(const QString& name) override {
        // As a click or F10 opens it.
        if (actionNames().contains(name)) frame_.OpenMenu();
    }

    QStringList keyBindingsForAction(const QString& name) const override {
        if (!actionNames().contains(name)) return {};
        return {QStringLiteral("F10")};
    }

  private:
    FrameWindow& frame_;
    QAccessibleInterface& parent_;
    Kind kind_;
};

class FrameInterface final : public QAccessibleObject {
  public:
    explicit FrameInterface(FrameWindow& frame)
        : QAccessibleObject(&frame),
          frame_(frame),
          parts_{new FramePart(frame, *this, FramePart::Kind::MenuButton),
                 new FramePart(frame, *this, FramePart::Kind::Client)} {
        // Qt owns every interface it hands out; the parts go with this one.
        for (std::size_t i = 0; i < parts_.size(); ++i)
            ids_[i] = QAccessible::registerAccessibleInterface(parts_[i]);
        made[&frame] = this;
    }

    ~FrameInterface() override {
        // Without this a later release would find a deleted interface.
        made.erase(&frame_);
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
    }

    QWindow* window() const override { return &frame_; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < childCount() ? parts_[index] : nullptr;
    }
    int childCount() const override { return static_cast<int>(parts_.size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < parts_.size(); ++i)
            if (parts_[i] == child) return static_cast<int>(i);
        return -1;
    }

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? frame_.title() : QString();
    }
    QRect rect() const override { return OnScreen(frame_, QRect(QPoint(0, 0), frame_.size())); }
    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invisible = !frame_.isVisible();
        s.active = frame_.isActive();
        s.focusable = true;
        s.focused = QGuiApplication::focusWindow() == &frame_;
        return s;
    }

  private:
    FrameWindow& frame_;
    // The order sets the child indices: 0 is the menu button, 1 the client area.
    std::array<FramePart*, 2> parts_;
    std::array<QAccessible::Id, 2> ids_{};
};

// FrameWindow declares no Q_OBJECT, so the class name Qt passes cannot tell it from a plain
// QWindow; the cast can. Null leaves other objects to Qt's other factories.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* frame = dynamic_cast<FrameWindow*>(object);
    return frame ? new FrameInterface(*frame) : nullptr;
}

}  // namespace

void InstallFrameAccessible() { QAccessible::installFactory(Factory); }

void ReleaseFrameAccessible(const FrameWindow& frame) {
    // The map is searched rather than Qt asked, because a query would build an interface for a
    // window that has none.
    auto it = made.find(&frame);
    // The deletion runs the destructor, which erases this entry, so the iterator must not be used
    // afterwards.
    if (it != made.end()) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(it->second));
}

}  // namespace platform::qt
