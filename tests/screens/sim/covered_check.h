// Whether a table laid over a screen leaves any control showing cut beside
// it: every visible widget of the screen outside the table either lies
// wholly under the table or wholly apart from it; whether any key reaches a
// control beneath it; and what the table holds.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ev/text_grid.h"
#include "support/hang_guard.h"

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

// Every cell of a grid as text, row by row.
inline std::vector<std::string> cells(const vp::TextGrid& g) {
    std::vector<std::string> out;
    for (int r = 0; r < g.rows(); ++r)
        for (int col = 0; col < g.cols(); ++col) out.push_back(g.textMatrix(r, col));
    return out;
}

// ------------------------------------------------------------ keys beneath a table

// What a control the user can change holds: its value, whether it is
// enabled and whether it shows.
struct ControlState {
    QString value;
    bool enabled = false;
    bool shown = false;
    friend bool operator==(const ControlState&, const ControlState&) = default;
};

inline bool takesInput(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

inline ControlState stateOf(const QWidget* w) {
    ControlState s{{}, w->isEnabled(), w->isVisible()};
    if (auto* c = qobject_cast<const QComboBox*>(w)) s.value = c->currentText();
    else if (auto* e = qobject_cast<const QLineEdit*>(w)) s.value = e->text();
    else if (auto* b = qobject_cast<const QAbstractButton*>(w)) s.value = b->isChecked() ? "ticked" : "not ticked";
    else if (auto* v = qobject_cast<const QAbstractItemView*>(w))
        s.value = QStringLiteral("%1,%2").arg(v->currentIndex().row()).arg(v->currentIndex().column());
    else if (auto* n = qobject_cast<const QAbstractSpinBox*>(w)) s.value = n->text();
    return s;
}

// Every control of the window the user can change, with its state.
inline std::map<const QWidget*, ControlState> controlStates(const QWidget* window) {
    std::map<const QWidget*, ControlState> states;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (takesInput(w)) states[w] = stateOf(w);
    return states;
}

inline std::string nameOf(const QWidget* w) {
    std::string name = w->metaObject()->className();
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) return name + " " + p->objectName().toStdString();
    return name;
}

// Whether w lies under the table, in part or whole (shown or not).
inline bool liesUnder(const QWidget* w, const QWidget* table) {
    if (w == table || table->isAncestorOf(w) || w->isAncestorOf(table) || w->isWindow()) return false;
    const QWidget* top = table->window();
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size()).intersects(QRect(table->mapTo(top, QPoint(0, 0)), table->size()));
}

// Shows the table by `show`; then, from every control outside it that takes
// the focus by Tab, and from the table, walks the focus chain both ways
// (Tab, Shift+Tab), pressing Up, Up and Down at every stop. No control under
// the table may take the focus or change meanwhile; hidden again by `hide`,
// every control under it is back as it was before the table showed:
// enabled or not, showing, with its value.
inline void expectNoKeyReachesBeneath(QWidget* table, const std::function<void()>& show,
                                      const std::function<void()>& hide) {
    QWidget* window = table->window();
    window->activateWindow();
    ASSERT_TRUE(testing_support::waitForWindowActive(window));
    const std::map<const QWidget*, ControlState> before = controlStates(window);
    show();
    ASSERT_TRUE(table->isVisible());
    std::vector<const QWidget*> under;
    std::vector<QWidget*> starts = {table};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (liesUnder(w, table))
            under.push_back(w);
        else if (!table->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            starts.push_back(w);
    }
    ASSERT_FALSE(under.empty());
    ASSERT_GT(starts.size(), 1u);

    std::vector<const QWidget*> focused;
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QApplication::focusChanged, [&focused](QWidget*, QWidget* now) { focused.push_back(now); });
    for (QWidget* start : starts) {
        for (const bool back : {false, true}) {
            start->setFocus(Qt::OtherFocusReason);
            for (std::size_t step = 0; step <= starts.size(); ++step) {
                QWidget* at = QApplication::focusWidget();
                ASSERT_NE(at, nullptr) << "from " << nameOf(start);
                if (back)
                    QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
                else
                    QTest::keyClick(at, Qt::Key_Tab);
                for (const Qt::Key arrow : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down})
                    if (QWidget* now = QApplication::focusWidget()) QTest::keyClick(now, arrow);
            }
        }
    }
    QObject::disconnect(watch);
    for (const QWidget* w : under) {
        EXPECT_EQ(std::count(focused.begin(), focused.end(), w), 0) << nameOf(w) << " took the focus";
        if (!takesInput(w)) continue;
        EXPECT_EQ(stateOf(w).value, before.at(w).value) << nameOf(w) << " changed under the table";
    }

    hide();
    ASSERT_FALSE(table->isVisible());
    for (const QWidget* w : under) {
        if (!takesInput(w)) continue;
        const ControlState now = stateOf(w);
        EXPECT_EQ(now.enabled, before.at(w).enabled) << nameOf(w);
        EXPECT_EQ(now.shown, before.at(w).shown) << nameOf(w);
        EXPECT_EQ(now.value, before.at(w).value) << nameOf(w);
    }
}

}  // namespace simtest
