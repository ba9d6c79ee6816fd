#include "screens/common/pay_box.h"

namespace screens {

std::optional<vp::PayPerCoin> payOfText(const QString& text) { return vp::PayPerCoin::parse(text.toStdString()); }

kit::LastValidEdit* makePayBox(QLineEdit* box, std::function<void(vp::PayPerCoin)> onPay) {
    return new kit::LastValidEdit(
        box, [](const QString& text) { return payOfText(text).has_value(); },
        [onPay = std::move(onPay)](const QString& text) {
            if (onPay) onPay(*payOfText(text));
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
