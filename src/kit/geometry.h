// Window and control geometry is given in twips: 15 twips to a pixel at 96 dpi.
#pragma once

#include <QWidget>
#include <cmath>

namespace kit {

constexpr int twips(int t) { return (t + 7) / 15; }

inline void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

}  // namespace kit
