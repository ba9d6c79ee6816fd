// Window and control geometry is given in twips: 15 twips to a pixel at 96 dpi.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <cmath>

namespace kit {

constexpr int twips(int t) { return (t + 7) / 15; }

inline void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

inline void placeTwips(QWidget* w, const QRect& r) { placeTwips(w, r.left(), r.top(), r.width(), r.height()); }

// A control of the given kind, caption and objectName, placed in twips.
template <class Control>
Control* makeControl(QWidget* parent, const QString& caption, const QString& objectName, const QRect& twipsRect) {
    auto* c = new Control(caption, parent);
    c->setObjectName(objectName);
    placeTwips(c, twipsRect);
    return c;
}

}  // namespace kit
