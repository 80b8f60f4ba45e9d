// TLinkStrip: a one-line text that acts as a link: it reports a click when
// the left button is pressed and released on it.
#pragma once

#include <QLabel>

class TLinkStrip : public QLabel {
    Q_OBJECT

  public:
    explicit TLinkStrip(QWidget* parent = nullptr);

  signals:
    // Press and release both on the strip; a release elsewhere cancels, as
    // with any link or button.
    void Clicked();

  protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

  private:
    bool LeftPressed = false;
};
