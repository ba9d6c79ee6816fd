// A text box whose finished edit must pass a check: when the user finishes
// an edit (Return, or the focus leaving the box), an accepted text becomes
// the box's value; a refused one is replaced by the last accepted text, so
// the box always shows the value in use. Keystrokes in between are not read.
// Outside an edit the box shows its text by the fit rule (kit/fit_text.h).
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QString>
#include <functional>

namespace kit {

class LastValidEdit : public QObject {
public:
    using Check = std::function<bool(const QString&)>;
    using Accepted = std::function<void(const QString&)>;

    // Takes the box's current text as the last accepted one (the program
    // writes only valid texts). Owned by the box.
    LastValidEdit(QLineEdit* box, Check check, Accepted accepted);

    // The program writes a valid text: shown and remembered, `accepted` not
    // called. The box's own setText does the same.
    void write(const QString& text);
    QString lastValid() const { return lastValid_; }
    // Ends an edit as Return or leaving the box does: true when the text was
    // accepted (and `accepted` was called), false when it was put back.
    bool finish();

    // The helper attached to a box, or null.
    static LastValidEdit* of(QLineEdit* box);

private:
    QLineEdit* box_;
    Check check_;
    Accepted accepted_;
    QString lastValid_;
};

}  // namespace kit
