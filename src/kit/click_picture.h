// A picture control that reports a click: a press and its release over the
// picture. A double click is one click: its second press starts none.
#pragma once

#include <QLabel>
#include <QString>

namespace kit {

class ClickPicture : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// objectName of element `index` of the control array `name`: "Image1_3".
QString arrayName(const QString& name, int index);

}  // namespace kit
