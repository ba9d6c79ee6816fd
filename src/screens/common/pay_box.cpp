/*
 * Turns box text into a pay and ties a box to a LastValidEdit that tests each finished edit with
 * that same parser.
 */
#include "screens/common/pay_box.h"

#include "cards/numfmt.h"

namespace screens {

std::optional<vp::PayPerCoin> payOfText(const QString& text) { return vp::PayPerCoin::parse(text.toStdString()); }

kit::LastValidEdit* makePayBox(QLineEdit* box, std::function<void(vp::PayPerCoin)> onPay) {
    return new kit::LastValidEdit(
        box, [](const QString& text) { return payOfText(text).has_value(); },
        [box, onPay = std::move(onPay)](const QString& text) {
            // Full-width digits are kept in the half-width form the captions use.
            const QString halfWidth = QString::fromStdString(vp::halfWidthDigits(text.toStdString()));
            // Goes through writePayText so that the half-width form is also what the box falls
            // back to.
            if (halfWidth != text) writePayText(box, halfWidth);
            // Dereferenced without a test: the text passed the check above, and its half-width
            // form must parse as well.
            if (onPay) onPay(*payOfText(halfWidth));
        });
}

void writePayText(QLineEdit* box, const QString& text) {
    if (kit::LastValidEdit* edit = kit::LastValidEdit::of(box)) {
        edit->write(text);
    } else {
        box->setText(text);
    }
}

}  // namespace screens
