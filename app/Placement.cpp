// TPlacement: the window's designed place, fitted into the screen, and the
// frame watch that follows the window manager under X11.
#include "Placement.hpp"

#include "Design.hpp"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// What the platform reports as a frame is used only within these bounds; a
// window manager's frame is a few dozen pixels at most, and outside the
// bounds (or in arithmetic on such values) lies overflow, not a frame.
constexpr qint64 LargestFrame = 1000;
// X11 coordinates are 16-bit; a place beyond these is no place on a screen.
constexpr qint64 LargestPlace = 32767;
// Room left under Wayland for a desktop's panels, which the output's
// available geometry does not leave out there: the height of a panel such as
// KDE's, weston's or GNOME's top bar.
constexpr int WaylandPanelRoom = Scaled(60);

bool Between(qint64 value, qint64 low, qint64 high) {
    return value >= low && value <= high;
}

// Value kept inside [Low, High]; where the range is empty (an area smaller
// than the rectangle), Low.
qint64 Bounded(qint64 low, qint64 value, qint64 high) {
    return high < low ? low : qBound(low, value, high);
}

} // namespace

// Tells the window when the X server reports what a window manager does once
// it has framed and mapped a window (setting its frame extents, configuring
// it): Qt learns the frame from these without telling the widget where the
// client itself does not move. Only the kind of each event is read;
// the window checks its frame itself.
class TFrameWatch : public QAbstractNativeEventFilter {
  public:
    // Whether the window manager has mapped a window since the watch began.
    bool Mapped = false;
    explicit TFrameWatch(std::function<void()> Changed) : Notify(std::move(Changed)) {}
    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
        if (Type != "xcb_generic_event_t" || Message == nullptr) return false;
        // The first byte of every X event is its kind, the top bit marking a
        // sent one: MapNotify 19, ReparentNotify 21, ConfigureNotify 22,
        // PropertyNotify 28.
        // A window manager maps the frame once it has built it; before that
        // the frame may still be growing its decorations.
        const unsigned kind = *static_cast<const unsigned char*>(Message) & 0x7fU;
        Mapped = Mapped || kind == 19;
        if (Mapped && (kind == 19 || kind == 22 || kind == 28)) Notify();
        return false;
    }

  private:
    std::function<void()> Notify;
};

TPlacement::TPlacement(QWidget& Of) : Window(Of) {}

// The frame watch, if still installed, takes itself off the application.
TPlacement::~TPlacement() = default;

void TPlacement::WindowEvent(QEvent::Type Type) {
    switch (Type) {
    case QEvent::Show:
        if (!Placed) PlaceOnShow();
        break;
    case QEvent::Paint:
        MaximiseOnceDrawn();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        // The window manager's frame becomes known once it has framed the
        // mapped window, soon or late on a busy desktop; the move or resize
        // that framing causes places the window again with the real frame.
        FollowPlacement(Type);
        break;
    default:
        break;
    }
}

// The platform's own reading of the frame, taken afresh each time. The
// widget's copy (frameGeometry(), pos()) is renewed only when the client
// moves or is resized, and can keep a reading taken while the window manager
// was still building the frame (the client at the frame's corner, say).
QMargins TPlacement::FrameMargins() const {
    if (!FrameKnown()) return DesignFrame;
    const QMargins frame = Window.windowHandle()->frameMargins();
    for (const int side : {frame.left(), frame.top(), frame.right(), frame.bottom()})
        if (!Between(side, 0, LargestFrame)) return DesignFrame;
    return frame;
}

bool TPlacement::FrameKnown() const {
    const QWindow* handle = Window.windowHandle();
    return Window.isVisible() && handle != nullptr && !handle->frameMargins().isNull();
}

bool TPlacement::CanPlaceWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void TPlacement::FitIntoScreen(const QMargins& Frame) {
    const QScreen* where = Window.screen();
    if (where == nullptr) return;
    const QRect area = where->availableGeometry();
    // Placement starts from the designed place and size, in the frame given;
    // all in 64 bits, whatever the platform reports.
    const QSize designed = DesignClient.grownBy(Frame);
    qint64 left = DesignPlace.x();
    qint64 top = DesignPlace.y();
    qint64 wide = designed.width();
    qint64 high = designed.height();
    Placed = true;
    // At a fractional scale the frame's place and size are rounded to device
    // pixels apart; a logical pixel to spare at the screen's right and bottom
    // keeps all of its device pixels inside.
    const qreal ratio = Window.devicePixelRatioF();
    const qint64 spare = ratio != std::floor(ratio) ? 1 : 0;
    const qint64 right = qint64(area.left()) + area.width() - spare;
    const qint64 bottom = qint64(area.top()) + area.height() - spare;
    const bool inside =
        left >= area.left() && top >= area.top() && left + wide <= right && top + high <= bottom;
    if (!inside) {
        if (wide <= right - area.left() && high <= bottom - area.top()) {
            left = Bounded(area.left(), left, right - wide);
            top = Bounded(area.top(), top, bottom - high);
        } else {
            left = area.left();
            top = area.top();
            wide = right - area.left();
            high = bottom - area.top();
        }
    }
    PlacedSize = QSize(int(qMax<qint64>(1, wide - Frame.left() - Frame.right())),
                       int(qMax<qint64>(1, high - Frame.top() - Frame.bottom())));
    // The client's own geometry: move() would place the frame's corner by
    // the widget's copy of the frame, which may be stale.
    Window.setGeometry(QRect(QPoint(int(Bounded(-LargestPlace, left + Frame.left(), LargestPlace)),
                                    int(Bounded(-LargestPlace, top + Frame.top(), LargestPlace))),
                             PlacedSize));
}

void TPlacement::PlaceOnShow() {
    if ((Window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
        Placed = Settled = true;
        return;
    }
    if (CanPlaceWindows()) {
        FitIntoScreen(DesignFrame);
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            FrameWatch = std::make_unique<TFrameWatch>([this] {
                if (FrameCheckPending) return;
                FrameCheckPending = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        FrameCheckPending = false;
                        FollowPlacement(QEvent::None);
                    },
                    Qt::QueuedConnection);
            });
            QCoreApplication::instance()->installNativeEventFilter(FrameWatch.get());
        }
        return;
    }
    // The compositor places the window, and the available geometry is the
    // whole output, its panels included: where the designed size does not
    // fit there, the compositor is asked for all the room it gives. The
    // window's own size, which it takes again when the user restores it from
    // that maximised state, is first made the largest that fits the output
    // (the panel scrolls), not the designed one that does not.
    Placed = Settled = true;
    const QScreen* where = Window.screen();
    if (where == nullptr) return;
    const QSize designed = DesignClient.grownBy(DesignFrame);
    const QRect area = where->availableGeometry();
    if (designed.width() > area.width() || designed.height() > area.height()) {
        // The frame the toolkit draws, or where the compositor draws it (the
        // toolkit then reports none), the designed one.
        const QWindow* handle = Window.windowHandle();
        QMargins frame = handle != nullptr ? handle->frameMargins() : QMargins();
        if (frame.isNull()) frame = DesignFrame;
        // Wayland reports the whole output, and the compositor keeps the room
        // of its panels (weston's and GNOME's at the top, KDE's below).
        const QMargins panels(0, WaylandPanelRoom, 0, 0);
        Window.resize(
            DesignClient.boundedTo(area.size().shrunkBy(frame + panels)).expandedTo(QSize(1, 1)));
        // Asked once the compositor has the first frame at that size: a
        // compositor that never saw the window un-maximised may restore it
        // to a place chosen for no size at all (mutter 48 puts its corner at
        // the output's centre), the rest of it off the output.
        MaximiseAfterFirstFrame = true;
    }
}

void TPlacement::MaximiseOnceDrawn() {
    if (!MaximiseAfterFirstFrame) return;
    MaximiseAfterFirstFrame = false;
    // Queued: the frame being painted reaches the compositor first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if ((Window.windowState() &
                 (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) == 0)
                Window.setWindowState(Window.windowState() | Qt::WindowMaximized);
        },
        Qt::QueuedConnection);
}

void TPlacement::Settle() {
    Settled = true;
    // Removed later: the filter may be the one calling.
    if (FrameWatch != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(FrameWatch.get());
        const auto release = [this] { FrameWatch.reset(); };
        QMetaObject::invokeMethod(this, release, Qt::QueuedConnection);
    }
}

void TPlacement::FollowPlacement(QEvent::Type Why) {
    if (!Placed || Settled) return;
    // Under X11 the frame counts once the window manager has mapped it; a
    // size it gave before that is a constraint, the placement's business.
    const bool framed = FrameKnown() && (FrameWatch == nullptr || FrameWatch->Mapped);
    // A size no larger than the one asked for is the window manager keeping
    // the frame inside the screen as it maps the window, which the placement
    // with the real frame answers; any other is the user's or the compositor's.
    const bool constrained = Window.size().width() <= PlacedSize.width() &&
                             Window.size().height() <= PlacedSize.height();
    if ((Window.windowState() &
         (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0 ||
        (framed && Why == QEvent::Resize && Window.size() != PlacedSize && !constrained)) {
        Settle();
        return;
    }
    if (!framed) return;
    Settle();
    // Nobody but the program has placed the window yet (the user needs the
    // frame to move it), so it goes to its designed place in the real frame.
    const QMargins frame = FrameMargins();
    const QPoint client = DesignPlace + QPoint(frame.left(), frame.top());
    if (Window.geometry().topLeft() != client || Window.size() != PlacedSize) FitIntoScreen(frame);
}
