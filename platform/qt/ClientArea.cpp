#include "qt/ClientArea.h"

#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "core/gpi/DrawnArea.h"
#include "pm/gpi.h"
#include "qt/FrameWindow.h"

namespace platform::qt {
namespace {

constexpr int kMaxImageSide = 16384;

// The cairo format that reads a store image's pels as they are, or CAIRO_FORMAT_INVALID. cairo's RGB24
// is Qt's RGB32 (32-bit xRGB), its ARGB32 Qt's premultiplied ARGB32: drawn opaque, the alpha byte stays
// at its maximum.
cairo_format_t CairoFormat(QImage::Format f) {
    switch (f) {
        case QImage::Format_RGB32:
            return CAIRO_FORMAT_RGB24;
        case QImage::Format_ARGB32_Premultiplied:
            return CAIRO_FORMAT_ARGB32;
        case QImage::Format_RGB16:
            return CAIRO_FORMAT_RGB16_565;
        case QImage::Format_RGB30:
            return CAIRO_FORMAT_RGB30;
        default:
            return CAIRO_FORMAT_INVALID;
    }
}

}  // namespace

// The client's drawing device: each call writes to the store's pels it may touch, the cursor out of them.
class ClientArea::Image final : public cairo::CairoDevice {
  public:
    Image(ClientArea& owner, cairo_surface_t* surface, double width, double height, double scale)
        : cairo::CairoDevice(surface, width, height, scale), owner_(owner) {}

    void Erase(LONG backColor) override {
        Drawing d(owner_, WholeArea(*this));
        cairo::CairoDevice::Erase(backColor);
    }
    void Line(const Affine& toDevice, POINTL a, POINTL b, LONG color) override {
        Drawing d(owner_, LineArea(*this, toDevice, a, b));
        cairo::CairoDevice::Line(toDevice, a, b, color);
    }
    void StrokePath(const Affine& toDevice, const Affine& pageToDevice, const std::vector<POINTL>& points,
                    LONG width, LONG color) override {
        Drawing d(owner_, PathArea(*this, toDevice, pageToDevice, points, width));
        cairo::CairoDevice::StrokePath(toDevice, pageToDevice, points, width, color);
    }
    void Text(const TextRun& run) override {
        Drawing d(owner_, TextArea(*this, run));
        cairo::CairoDevice::Text(run);
    }

  private:
    struct Drawing {
        Drawing(ClientArea& c, const RECTL& area) : c(c) { c.BeginDraw(area); }
        ~Drawing() { c.EndDraw(); }
        ClientArea& c;
    };
    ClientArea& owner_;
};

ClientArea::ClientArea(FrameWindow& frame, HWND client, EventSink& events)
    : frame_(frame),
      client_(client),
      events_(events),
      idle_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)) {
    flash_.setInterval(500);
    QObject::connect(&flash_, &QTimer::timeout, [this] {
        flashOn_ = !flashOn_;
        SyncCursor();
    });
}

ClientArea::~ClientArea() {
    device_.reset();
    DropView();
    if (own_) cairo_surface_destroy(own_);
    cairo_surface_destroy(idle_);
}

cairo::CairoDevice* ClientArea::Device() { return device_.get(); }

bool ClientArea::isVisible() const { return frame_.isVisible(); }

double ClientArea::WantedRatio() const {
    // The screen's ratio: a store at another one (a platform that scales the window's pels itself)
    // cannot hold the client's device pixels.
    const QScreen* s = frame_.screen();
    const double ratio = s && s->devicePixelRatio() > 0 ? s->devicePixelRatio() : frame_.devicePixelRatio();
    return ratio > 0 ? ratio : 1.0;
}

bool ClientArea::RatioChanged() const { return device_ && WantedRatio() != ratio_; }

void ClientArea::MakeImage(int w, int h) {
    const double dpr = WantedRatio();
    const bool own = !frame_.KeepsPels() || dpr != frame_.devicePixelRatio();
    if (w == pelWidth_ && h == pelHeight_ && dpr == ratio_ && device_ && own == (own_ != nullptr)) return;
    pelWidth_ = w;
    pelHeight_ = h;
    ratio_ = dpr;
    const int pw = w <= 0 ? 1 : std::clamp(static_cast<int>(std::ceil(w * dpr)), 1, kMaxImageSide);
    const int ph = h <= 0 ? 1 : std::clamp(static_cast<int>(std::ceil(h * dpr)), 1, kMaxImageSide);
    pels_ = QSize(pw, ph);
    cursorInStore_ = QRect();
    device_.reset();
    if (own_) cairo_surface_destroy(own_);
    own_ = own && w > 0 && h > 0 ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph) : nullptr;
    if (own && !own_) own_ = cairo_surface_reference(idle_);
    device_ = std::make_unique<Image>(*this, cairo_surface_reference(own_ ? own_ : idle_), w, h, dpr);
    // A side of 0 keeps the 1 × 1 image; every image starts white as the store does.
    device_->cairo::CairoDevice::Erase(CLR_WHITE);
    if (own_) frame_.Show(InWindow(rect()));
    SyncCursor();
}

void ClientArea::LeaveStore() {
    // The store handed out another buffer than the one that held the client's pels: from now on they
    // live in an image of the client's own, which each flush paints into the store's region whole.
    if (own_) return;
    own_ = width() > 0 && height() > 0
               ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, pels_.width(), pels_.height())
               : cairo_surface_reference(idle_);
    cursorInStore_ = QRect();
    device_->Retarget(cairo_surface_reference(own_));
    device_->cairo::CairoDevice::Erase(CLR_WHITE);
    frame_.Show(InWindow(rect()));
    // The pels are gone: the program draws them again, though not from inside its drawing call.
    QMetaObject::invokeMethod(
        &flash_, [this] { events_.ClientInvalidated(client_); }, Qt::QueuedConnection);
}

void ClientArea::Compose(QImage& store, const QRegion& region) {
    if (!own_) return;
    const double top = frame_.ClientTop();
    cairo_surface_flush(own_);
    // Wrapped for this paint only; cairo owns the pels.
    QImage image(cairo_image_surface_get_data(own_), cairo_image_surface_get_width(own_),
                 cairo_image_surface_get_height(own_), cairo_image_surface_get_stride(own_),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio_);
    QPainter p(&store);
    p.setClipRegion(region & InWindow(rect()));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPointF(0, top), image);
    if (QRect c = CursorRect(); !c.isEmpty()) {
        // The cursor inverts what lies under it.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.fillRect(QRectF(c).translated(0, top), Qt::white);
    }
}

void ClientArea::Resize(int w, int h) {
    if (w == pelWidth_ && h == pelHeight_) return;
    // The place a tip stood for has moved.
    frame_.HideTip(FrameWindow::TipOwner::Client);
    MakeImage(w, h);
    events_.ClientResized(client_, w, h);
}

void ClientArea::StoreRemade() {
    cursorInStore_ = QRect();
    SyncCursor();
}

QRect ClientArea::ClientRect(const RECTL& area) const {
    return QRect(area.xLeft, height() - area.yTop, area.xRight - area.xLeft, area.yTop - area.yBottom) &
           rect();
}

QRegion ClientArea::InWindow(const QRect& r) const {
    // At a fractional ratio the client's top lies within a window pel, and Qt rounds each rectangle to
    // device pixels: a pel around it keeps every device pixel of r inside.
    const double top = frame_.ClientTop();
    if (ratio_ == std::floor(ratio_) && top == std::floor(top))
        return QRegion(r.translated(0, static_cast<int>(top)));
    return QRegion(r.adjusted(-1, -1, 1, 1).translated(0, static_cast<int>(std::floor(top))));
}

bool ClientArea::Open(const QRect& r) {
    if (own_ || store_) return false;
    // Outside a write the device never draws on the store's pels.
    if (device_->Surface() == view_) device_->Retarget(cairo_surface_reference(idle_));
    if (r.isEmpty() || width() <= 0 || height() <= 0) return false;
    QImage* image = frame_.BeginPaint(InWindow(r));
    if (!image) return false;
    const cairo_format_t format = CairoFormat(image->format());
    const int y0 = frame_.ClientTopPixels();
    const int w = std::min(pels_.width(), image->width()), h = std::min(pels_.height(), image->height() - y0);
    if (format == CAIRO_FORMAT_INVALID || w <= 0 || h <= 0 || ratio_ != frame_.devicePixelRatio()) {
        frame_.EndPaint();
        // Pels that cairo cannot read as they are: the client keeps its own, which Qt converts.
        if (format == CAIRO_FORMAT_INVALID) frame_.LeaveStore();
        return false;
    }
    // bits() may detach an image that shares its pels: the view is taken after it.
    uchar* bits = image->bits() + static_cast<qsizetype>(y0) * image->bytesPerLine();
    const int stride = static_cast<int>(image->bytesPerLine());
    // The view is made anew only when the store's pels moved; it is drawn on only while a write is open.
    if (!view_ || cairo_image_surface_get_data(view_) != bits ||
        cairo_image_surface_get_stride(view_) != stride || cairo_image_surface_get_width(view_) != w ||
        cairo_image_surface_get_height(view_) != h || cairo_image_surface_get_format(view_) != format) {
        DropView();
        view_ = cairo_image_surface_create_for_data(bits, format, w, h, stride);
    }
    store_ = image;
    device_->Retarget(cairo_surface_reference(view_));
    return true;
}

void ClientArea::Close() {
    if (!store_) return;
    cairo_surface_flush(view_);
    store_ = nullptr;
    device_->Retarget(cairo_surface_reference(idle_));
    frame_.EndPaint();
}

void ClientArea::DropView() {
    if (!view_) return;
    if (device_ && device_->Surface() == view_) device_->Retarget(cairo_surface_reference(idle_));
    cairo_surface_finish(view_);
    cairo_surface_destroy(view_);
    view_ = nullptr;
}

void ClientArea::Flip(const QRect& r) {
    if (!store_) return;
    const int y0 = frame_.ClientTopPixels();
    const QRect pels =
        QRect(QPoint(static_cast<int>(std::floor(r.x() * ratio_)),
                     static_cast<int>(std::floor(r.y() * ratio_))),
              QPoint(static_cast<int>(std::ceil((r.right() + 1) * ratio_)) - 1,
                     static_cast<int>(std::ceil((r.bottom() + 1) * ratio_)) - 1))
            .translated(0, y0) &
        QRect(0, y0, cairo_image_surface_get_width(view_), cairo_image_surface_get_height(view_));
    if (pels.isEmpty()) return;
    if (store_->depth() == 32) {
        // The difference with white is each colour byte's complement: pel by pel, without a painter for a
        // few cells.
        for (int y = pels.top(); y <= pels.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(store_->scanLine(y));
            for (int x = pels.left(); x <= pels.right(); ++x) line[x] ^= 0x00FFFFFFu;
        }
        return;
    }
    cairo_surface_flush(view_);
    {
        QImage pixels(store_->bits(), store_->width(), store_->height(), store_->bytesPerLine(),
                      store_->format());
        QPainter p(&pixels);
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(pels, Qt::white);
    }
    cairo_surface_mark_dirty(view_);
}

QRect ClientArea::CursorRect() const {
    const CursorShape& c = cursor_;
    if (!c.exists || !c.shown || !flashOn_) return QRect();
    return QRect(c.x, height() - c.y - c.cy, c.cx, c.cy) & rect();
}

void ClientArea::SyncCursor() {
    if (store_) return;
    const QRect want = CursorRect();
    if (want == cursorInStore_) return;
    const QRegion changed = QRegion(want) + cursorInStore_;
    if (own_) {
        // Drawn over the image as each flush paints it.
        cursorInStore_ = want;
        frame_.Show(InWindow(changed.boundingRect()));
        return;
    }
    if (!Open(changed.boundingRect())) {
        cursorInStore_ = QRect();
        return;
    }
    if (!cursorInStore_.isEmpty()) Flip(cursorInStore_);
    if (!want.isEmpty()) Flip(want);
    cursorInStore_ = want;
    Close();
    frame_.Show(InWindow(changed.boundingRect()));
}

void ClientArea::BeginDraw(const RECTL& area) {
    if (own_) return;
    QRect r = ClientRect(area);
    // The cursor comes out of the pels only where the drawing may reach it.
    cursorOut_ = !cursorInStore_.isEmpty() && cursorInStore_.intersects(r);
    if (cursorOut_) r |= cursorInStore_;
    if (!Open(r)) {
        cursorOut_ = false;
        return;
    }
    if (cursorOut_) Flip(cursorInStore_);
}

void ClientArea::EndDraw() {
    if (!store_) return;
    if (cursorOut_) {
        cairo_surface_flush(view_);
        Flip(cursorInStore_);
        cairo_surface_mark_dirty(view_);
    }
    cursorOut_ = false;
    Close();
}

void ClientArea::ReadImage(const std::function<void(cairo_surface_t*)>& read) {
    if (!device_) return;
    if (own_) {
        cairo_surface_flush(own_);
        read(own_);
        return;
    }
    const bool cursor = !cursorInStore_.isEmpty();
    if (!Open(rect())) {
        // Opening may have found that the store keeps no pels: they are the client's own now.
        if (own_) cairo_surface_flush(own_);
        read(own_ ? own_ : idle_);
        return;
    }
    if (cursor) Flip(cursorInStore_);
    cairo_surface_mark_dirty(view_);
    read(view_);
    cairo_surface_flush(view_);
    if (cursor) Flip(cursorInStore_);
    Close();
}

void ClientArea::SetCursor(const CursorShape& cursor) {
    cursor_ = cursor;
    flashOn_ = true;
    if (cursor.exists && cursor.shown && cursor.flashing)
        flash_.start();
    else
        flash_.stop();
    SyncCursor();
}

void ClientArea::MouseMoved(const QPointF& at) {
    const int x = static_cast<int>(std::floor(at.x())), row = static_cast<int>(std::floor(at.y()));
    events_.MouseMoved(client_, x, height() - 1 - row);
}

void ClientArea::ShowTip(LONG x, LONG y, const QString& text) {
    const QPoint inWindow(static_cast<int>(x), static_cast<int>(std::ceil(frame_.ClientTop())) + height() -
                                                   1 - static_cast<int>(y));
    frame_.ShowTip(frame_.mapToGlobal(inWindow), text, FrameWindow::TipOwner::Client);
}

void ClientArea::ShowChanged(const RECTL& changed) {
    const QRect r = ClientRect(changed);
    if (!r.isEmpty()) frame_.Show(InWindow(r));
}

}  // namespace platform::qt
