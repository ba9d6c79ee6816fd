// A push button whose caption wraps over several lines when it is wider than
// the button, as captions of tall buttons do.
#pragma once

#include <QPushButton>

namespace kit {

class WrapButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace kit
