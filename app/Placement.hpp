// TPlacement: the main window's place in its screen. On X11 (and Windows) the
// window takes its designed place and size where they fit the screen's
// available area, is moved in where only the size fits, and else covers the
// area; it is placed again, once, when the window manager's real frame is
// known, from the X events that come with the frame. Under Wayland the
// compositor places the window, which asks to be maximised where the designed
// size does not fit, once its first frame at a size that fits is drawn. A
// window maximised, full screen, or sized by the user or the compositor is
// left as it is.
#pragma once

#include <QEvent>
#include <QMargins>
#include <QObject>
#include <QSize>

#include <memory>

class QWidget;
class TFrameWatch;

class TPlacement : public QObject {
  public:
    // Places the window Of from its first Show event on; it outlives this.
    explicit TPlacement(QWidget& Of);
    ~TPlacement() override;
    TPlacement(const TPlacement&) = delete;
    TPlacement& operator=(const TPlacement&) = delete;

    // To be called from the window's event() with each event's type: Show
    // places it, Move, Resize and WindowStateChange follow the window manager
    // until placement is settled, the first Paint may ask to be maximised;
    // other events are ignored.
    void WindowEvent(QEvent::Type Type);

  private:
    // Places the window in its screen's available area: at its designed place
    // and size where they fit, else moved into the area, else (the designed
    // size too large) over the whole area with the panel scrolling. Frame is
    // the window manager's frame around the client area.
    void FitIntoScreen(const QMargins& Frame);
    // The frame the window manager drew, or the designed one before the
    // window is shown or where what the platform reports is not a frame.
    QMargins FrameMargins() const;
    // Whether the window manager has drawn its frame around the window.
    bool FrameKnown() const;
    // Where the platform lets a client place its window (X11, Windows; not
    // Wayland, where the compositor places it and the available geometry is
    // the whole output).
    static bool CanPlaceWindows();
    // The first placement, as the window is shown: FitIntoScreen with the
    // designed frame, or on a platform that cannot place windows, a request
    // to be maximised where the designed size does not fit.
    void PlaceOnShow();
    // Under Wayland, where the designed size does not fit: the request to be
    // maximised, made once the window's first frame is on its way to the
    // compositor, so that the compositor places the window un-maximised
    // first and has a place to restore it to.
    void MaximiseOnceDrawn();
    // Called on the move, resize and state events of the shown window until
    // placement is settled: once the real frame is known, the window is
    // placed again with it, once. A window maximised, full screen, or sized
    // by the user or the compositor is left as it is.
    void FollowPlacement(QEvent::Type Why);
    // No more placement: done with the real frame, or the window is the
    // user's or the compositor's to size.
    void Settle();

    QWidget& Window;
    bool Placed = false;
    bool Settled = false;
    // The client size the program last gave the window.
    QSize PlacedSize;
    // Under X11, the X events that may come with the frame, until settled.
    std::unique_ptr<TFrameWatch> FrameWatch;
    bool FrameCheckPending = false;
    bool MaximiseAfterFirstFrame = false;
};
