/*
 * Lets the style draw the button without its text, then draws the caption on top with wrapping.
 */
#include "kit/wrap_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace kit {

void WrapButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Left in the option, the caption would be drawn twice, once by the style.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect().adjusted(3, 2, -3, -2), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextWrapAnywhere, caption);
}

}  // namespace kit
