// Tables laid over a screen's controls: while one shows, every control it
// covers, in part or whole, is hidden with it, so that nothing beneath a
// table shows cut beside it, takes the focus or changes by a key. When no
// shown table covers a control any longer, it shows again; hiding touches
// neither its enabled state nor its value, so it comes back as it was.
// A control the screen shows while a table covers it stays hidden until the
// table goes, and then shows.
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
    bool covered(const QWidget* control) const;
    bool isTable(const QObject* object) const;
    bool isHeld(const QObject* object) const;
    // Hides a control, or shows it again, without taking it for the screen's own doing.
    void setShown(QWidget* control, bool shown);

    std::vector<QPointer<QWidget>> tables_;
    std::vector<QPointer<QWidget>> hidden_;  // hidden here, shown again here
    bool changing_ = false;
};

}  // namespace screens
