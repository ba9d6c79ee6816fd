/*
 * Turns left-button presses and releases into clicked(), with pressed_ carrying the state from one
 * handler to the next.
 */
#include "kit/click_picture.h"

#include <QMouseEvent>

namespace kit {

void ClickPicture::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ClickPicture::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Comes last, so pressed_ is reset and the event accepted before any directly connected slot
    // runs.
    if (click) emit clicked();
}

void ClickPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    // Stands for the second press of a double click.
    pressed_ = false;
    event->accept();
}

QString arrayName(const QString& name, int index) { return name + QLatin1Char('_') + QString::number(index); }

}  // namespace kit
