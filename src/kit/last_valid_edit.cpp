#include "kit/last_valid_edit.h"

#include "kit/fit_text.h"

namespace kit {

LastValidEdit::LastValidEdit(QLineEdit* box, Check check, Accepted accepted)
    : QObject(box), box_(box), check_(std::move(check)), accepted_(std::move(accepted)), lastValid_(box->text()) {
    setObjectName(QStringLiteral("LastValidEdit"));
    connect(box, &QLineEdit::editingFinished, this, [this] { finish(); });
    // A text the program writes (setText leaves the box unmodified) is valid.
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!box_->isModified()) lastValid_ = text;
    });
    fitBox(box);  // a finished value is shown whole, from its first character
}

void LastValidEdit::write(const QString& text) {
    lastValid_ = text;
    box_->setText(text);
}

bool LastValidEdit::finish() {
    const QString text = box_->text();
    bool taken = true;
    if (text != lastValid_) {
        if (check_(text)) {
            lastValid_ = text;
            if (accepted_) accepted_(text);
        } else {
            box_->setText(lastValid_);
            taken = false;
        }
    }
    refitBox(box_);  // an edit finished for the user is shown as a finished one
    return taken;
}

LastValidEdit* LastValidEdit::of(QLineEdit* box) {
    if (!box) return nullptr;
    return dynamic_cast<LastValidEdit*>(box->findChild<QObject*>(QStringLiteral("LastValidEdit"), Qt::FindDirectChildrenOnly));
}

}  // namespace kit
