// TLinkStrip: press-and-release click detection, the keys that follow the
// link, and its focus rectangle.
#include "LinkStrip.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TLinkStrip::TLinkStrip(QWidget* parent) : QLabel(parent) {
    // In the Tab chain (the window puts it after the listing area); a click
    // does not take the focus from the text areas.
    setFocusPolicy(Qt::TabFocus);
}

void TLinkStrip::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) LeftPressed = true;
    QLabel::mousePressEvent(Event);
}

void TLinkStrip::mouseReleaseEvent(QMouseEvent* Event) {
    const bool click = Event->button() == Qt::LeftButton && LeftPressed &&
                       rect().contains(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton) LeftPressed = false;
    QLabel::mouseReleaseEvent(Event);
    if (click) emit Clicked();
}

void TLinkStrip::keyPressEvent(QKeyEvent* Event) {
    const int key = Event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        Event->modifiers() == Qt::NoModifier && !Event->isAutoRepeat()) {
        emit Clicked();
        return;
    }
    QLabel::keyPressEvent(Event);
}

void TLinkStrip::paintEvent(QPaintEvent* Event) {
    QLabel::paintEvent(Event);
    if (!hasFocus()) return;
    // Around the text, a few pixels out, inside the strip.
    const QRect text = fontMetrics().boundingRect(this->text());
    QRect around(QPoint(), text.size() + QSize(8, 2));
    around.moveCenter(rect().center());
    around = around.intersected(rect().adjusted(0, 0, -1, -1));
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(around);
}
