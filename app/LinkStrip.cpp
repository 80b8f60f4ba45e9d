// TLinkStrip: press-and-release click detection.
#include "LinkStrip.hpp"

#include <QMouseEvent>

TLinkStrip::TLinkStrip(QWidget* parent) : QLabel(parent) {}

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
