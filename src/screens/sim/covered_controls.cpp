#include "screens/sim/covered_controls.h"

#include <QEvent>
#include <algorithm>

namespace screens {

void CoveredControls::watch(QWidget* table) {
    tables_.emplace_back(table);
    table->installEventFilter(this);
    update();
}

bool CoveredControls::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize: update(); break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

bool CoveredControls::coveredInPart(const QWidget* control) const {
    const QRect r = control->geometry();
    for (const QPointer<QWidget>& t : tables_) {
        if (!t || t->isHidden() || t->parentWidget() != control->parentWidget()) continue;
        const QRect cover = t->geometry();
        if (cover.intersects(r) && !cover.contains(r)) return true;
    }
    return false;
}

void CoveredControls::update() {
    // Shown again: what no shown table covers in part any more.
    std::erase_if(hidden_, [this](const QPointer<QWidget>& control) {
        if (!control) return true;
        if (coveredInPart(control)) return false;
        control->show();
        return true;
    });
    // Hidden: every shown sibling of a shown table that it covers in part.
    for (const QPointer<QWidget>& t : tables_) {
        if (!t || t->isHidden() || !t->parentWidget()) continue;
        for (QWidget* control : t->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isWindow() || control->isHidden()) continue;
            if (std::find(tables_.begin(), tables_.end(), control) != tables_.end()) continue;
            if (!coveredInPart(control)) continue;
            control->hide();
            hidden_.emplace_back(control);
        }
    }
}

}  // namespace screens
