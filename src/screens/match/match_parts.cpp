#include "screens/match/match_parts.h"

#include "kit/geometry.h"

namespace screens {

QLabel* makeResultLabel(QWidget* parent, const QString& name, const QRect& twipsRect) {
    auto* l = kit::makeControl<QLabel>(parent, QString(), name, twipsRect);
    // 21.75 points, as the design's result captions.
    QFont f = l->font();
    f.setPointSizeF(21.75);
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLabel* makeTimeLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& twipsRect) {
    auto* l = kit::makeControl<QLabel>(parent, caption, name, twipsRect);
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

DealDrawButtons makeDealDrawButtons(QWidget* parent, const QString& drawCaption, const QRect& twipsRect) {
    DealDrawButtons b{kit::makeControl<QPushButton>(parent, QStringLiteral("カードを配る"), QStringLiteral("Command1"),
                                                    twipsRect),
                      kit::makeControl<QPushButton>(parent, drawCaption, QStringLiteral("Command3"), twipsRect)};
    for (QPushButton* button : {b.deal, b.draw}) {
        QFont f = button->font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 2);
        button->setFont(f);
    }
    return b;
}

QCheckBox* makeTaxBox(QWidget* parent, const QString& caption, const QRect& twipsRect) {
    auto* box = kit::makeControl<QCheckBox>(parent, caption, QStringLiteral("Check1"), twipsRect);
    box->setStyleSheet(QStringLiteral("color: white;"));
    return box;
}

}  // namespace screens
