// TLinkStrip: a one-line text that acts as a link: it reports a click when
// the left button is pressed and released on it, or when Return, Enter or
// Space is pressed while it has the keyboard focus, which it shows with a
// dotted rectangle around its text.
#pragma once

#include <QLabel>

class TLinkStrip : public QLabel {
    Q_OBJECT

  public:
    explicit TLinkStrip(QWidget* parent = nullptr);

  signals:
    // Press and release both on the strip; a release elsewhere cancels, as
    // with any link or button. Also Return, Enter or Space with the focus.
    void Clicked();

  protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

  private:
    bool LeftPressed = false;
};
