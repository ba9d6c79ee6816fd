#include "screens/sim/covered_controls.h"

#include <QEvent>
#include <algorithm>

namespace screens {

void CoveredControls::watch(QWidget* table) {
    tables_.emplace_back(table);
    table->installEventFilter(this);
    update();
}

bool CoveredControls::isTable(const QObject* object) const {
    return std::find(tables_.begin(), tables_.end(), object) != tables_.end();
}

bool CoveredControls::isHeld(const QObject* object) const {
    return std::find(hidden_.begin(), hidden_.end(), object) != hidden_.end();
}

bool CoveredControls::eventFilter(QObject* watched, QEvent* event) {
    if (isTable(watched)) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize: update(); break;
            default: break;
        }
    } else if (event->type() == QEvent::ShowToParent && !changing_ && isHeld(watched)) {
        // The screen showed a control a table still covers: hidden again, it
        // shows when the table goes.
        setShown(static_cast<QWidget*>(watched), false);
    }
    return QObject::eventFilter(watched, event);
}

bool CoveredControls::covered(const QWidget* control) const {
    const QRect r = control->geometry();
    for (const QPointer<QWidget>& t : tables_) {
        if (!t || t->isHidden() || t->parentWidget() != control->parentWidget()) continue;
        if (t->geometry().intersects(r)) return true;
    }
    return false;
}

void CoveredControls::setShown(QWidget* control, bool shown) {
    changing_ = true;
    control->setVisible(shown);
    changing_ = false;
}

void CoveredControls::update() {
    // Shown again: what no shown table covers any more.
    std::erase_if(hidden_, [this](const QPointer<QWidget>& control) {
        if (!control) return true;
        if (covered(control)) return false;
        control->removeEventFilter(this);
        setShown(control, true);
        return true;
    });
    // Hidden: every shown sibling of a shown table that it covers.
    for (const QPointer<QWidget>& t : tables_) {
        if (!t || t->isHidden() || !t->parentWidget()) continue;
        for (QWidget* control : t->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isWindow() || control->isHidden() || isTable(control)) continue;
            if (!covered(control)) continue;
            setShown(control, false);
            hidden_.emplace_back(control);
            control->installEventFilter(this);
        }
    }
}

}  // namespace screens
