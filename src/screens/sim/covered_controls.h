// Tables laid over a screen's controls: while one shows, every control it
// covers only in part is hidden with it, so that no control shows cut beside
// the table; when no shown table covers it any longer, it shows again.
// Controls a table covers whole stay beneath it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace screens {

class CoveredControls : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Follows the table (a child of the screen) as it shows, hides, moves
    // and is resized.
    void watch(QWidget* table);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    bool coveredInPart(const QWidget* control) const;

    std::vector<QPointer<QWidget>> tables_;
    std::vector<QPointer<QWidget>> hidden_;  // hidden here, shown again here
};

}  // namespace screens
