// Whether a table laid over a screen leaves any control showing cut beside
// it: every visible widget of the screen outside the table either lies
// wholly under the table or wholly apart from it.
#pragma once

#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

namespace simtest {

// The part of w that shows, in the coordinates of top (clipped by every
// widget between them).
inline QRect shownRect(const QWidget* w, const QWidget* top) {
    QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    return r;
}

// The visible widgets of the table's window that the table covers in part
// (class and objectName of each).
inline std::vector<std::string> controlsCoveredInPart(const QWidget* table) {
    std::vector<std::string> cut;
    const QWidget* top = table->window();
    const QRect cover = shownRect(table, top);
    for (const QWidget* w : top->findChildren<QWidget*>()) {
        if (w == table || !w->isVisible() || w->isAncestorOf(table) || table->isAncestorOf(w)) continue;
        const QRect r = shownRect(w, top);
        if (r.isEmpty() || !r.intersects(cover) || cover.contains(r)) continue;
        cut.push_back(std::string(w->metaObject()->className()) + " " + w->objectName().toStdString());
    }
    return cut;
}

// The objectNames of the visible widgets of a screen.
inline std::vector<std::string> visibleNames(const QWidget* screen) {
    std::vector<std::string> names;
    for (const QWidget* w : screen->findChildren<QWidget*>())
        if (w->isVisible() && !w->objectName().isEmpty()) names.push_back(w->objectName().toStdString());
    return names;
}

}  // namespace simtest
