// Controls the match, speed and expected-value match screens share.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <string_view>

namespace screens {

inline QString textOf(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A large bold result caption, centred, yellow, on no background.
QLabel* makeResultLabel(QWidget* parent, const QString& name, const QRect& twipsRect);
// The seconds and hands-per-minute captions: white, bold, right-aligned.
QLabel* makeTimeLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& twipsRect);

// "カードを配る" (Command1) and the draw button (Command3) on the same spot.
struct DealDrawButtons {
    QPushButton* deal;
    QPushButton* draw;
};
DealDrawButtons makeDealDrawButtons(QWidget* parent, const QString& drawCaption, const QRect& twipsRect);

// The tax box (Check1), unticked, white text.
QCheckBox* makeTaxBox(QWidget* parent, const QString& caption, const QRect& twipsRect);

}  // namespace screens
