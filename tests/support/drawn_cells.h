// What an item view really draws: a paint device that records every text
// drawn on it, the texts of each cell read from it, and a cell's tooltip.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

#include "support/hang_guard.h"

namespace testing_support {

// The program's own type (as its main sets it) for the length of a scope.
struct ProgramFont {
    ProgramFont() : before(QApplication::font()) {
        QFont font = before;
        font.setFamilies({QStringLiteral("Noto Sans CJK JP"), before.family()});
        QApplication::setFont(font);
    }
    ~ProgramFont() { QApplication::setFont(before); }
    ProgramFont(const ProgramFont&) = delete;
    ProgramFont& operator=(const ProgramFont&) = delete;
    QFont before;
};

// A paint device that records the texts drawn on it, where and in what type.
class TextRecorder : public QPaintDevice {
public:
    struct Drawn {
        QPointF at;  // the start of the baseline, in device pixels
        QString text;
        QFont font;
    };

    explicit TextRecorder(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const std::vector<Drawn>& drawn() const { return engine_.drawn; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return size_.width();
            case PdmHeight: return size_.height();
            case PdmWidthMM: return size_.width() * 254 / 960;
            case PdmHeightMM: return size_.height() * 254 / 960;
            case PdmNumColors: return INT_MAX;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
            default: return QPaintDevice::metric(m);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            drawn.push_back({transform_.map(p), item.text(), item.font()});
        }
        Type type() const override { return QPaintEngine::User; }

        std::vector<Drawn> drawn;

    private:
        QTransform transform_;
    };

    QSize size_;
    mutable Engine engine_;
};

// The texts a widget draws (its children left out), where and in what type.
inline std::vector<TextRecorder::Drawn> drawnTexts(QWidget& widget) {
    TextRecorder recorder(widget.size());
    widget.render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return recorder.drawn();
}

// A box not being edited draws its whole text, every glyph inside its
// frame, with no "…" over it and no tooltip.
inline void expectBoxDrawsWhole(QLineEdit& box) {
    SCOPED_TRACE(box.objectName().toStdString() + " holding " + box.text().toStdString());
    std::vector<TextRecorder::Drawn> items = drawnTexts(box);
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.at.x() < b.at.x(); });
    const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
    QString shown;
    for (const TextRecorder::Drawn& d : items) {
        shown += d.text;
        EXPECT_GE(d.at.x(), frame - 0.5) << d.text.toStdString();
        EXPECT_LE(d.at.x() + QFontMetricsF(d.font).horizontalAdvance(d.text), box.width() - frame + 0.5)
            << d.text.toStdString() << " in " << d.font.pointSizeF() << " pt";
    }
    EXPECT_EQ(shown, box.text());
    auto* mark = box.findChild<QLabel*>(QStringLiteral("kitBoxFitMark"));
    EXPECT_TRUE(!mark || mark->isHidden());
    EXPECT_TRUE(box.toolTip().isEmpty());
}

// A finished box (left, or ended by Return with the focus still in it)
// draws its text from the first character, inside its frame: whole, or,
// when even the smallest type is too wide, up to a visible "…" that hides
// the rest, with the whole text as its tooltip.
inline void expectBoxDrawsWholeOrMarked(QLineEdit& box) {
    auto* mark = box.findChild<QLabel*>(QStringLiteral("kitBoxFitMark"));
    if (!mark || mark->isHidden()) {
        expectBoxDrawsWhole(box);
        return;
    }
    SCOPED_TRACE(box.objectName().toStdString() + " holding " + box.text().toStdString());
    std::vector<TextRecorder::Drawn> items = drawnTexts(box);
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.at.x() < b.at.x(); });
    const int frame = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
    QString drawn;
    for (const TextRecorder::Drawn& d : items) drawn += d.text;
    EXPECT_EQ(drawn, box.text());
    ASSERT_FALSE(items.empty());
    EXPECT_GE(items.front().at.x(), frame - 0.5);  // nothing scrolled out at the left
    // The characters left of the mark: a beginning of the text, not empty.
    const qreal start = items.front().at.x();
    const QFontMetricsF metrics(items.front().font);
    int visible = 0;
    while (visible < box.text().size() && start + metrics.horizontalAdvance(box.text().left(visible + 1)) <= mark->x() + 0.5)
        ++visible;
    EXPECT_GT(visible, 0);
    EXPECT_EQ(mark->text(), QString(QChar(0x2026)));
    EXPECT_LE(mark->geometry().right(), box.width() - frame);
    EXPECT_EQ(box.toolTip(), box.text());
}

// A caption of fixed size that holds a number draws `whole` inside its
// bounds, or, where even the smallest type is too wide, its beginning with
// "…" and the whole text as its tooltip; never a part cut off by its edge.
inline void expectLabelDrawsWholeOrMarked(QLabel& label, const QString& whole) {
    SCOPED_TRACE(label.objectName().toStdString() + " for " + whole.toStdString());
    std::vector<TextRecorder::Drawn> items = drawnTexts(label);
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.at.x() < b.at.x(); });
    QString shown;
    for (const TextRecorder::Drawn& d : items) {
        shown += d.text;
        EXPECT_GE(d.at.x(), -0.5) << d.text.toStdString();
        EXPECT_LE(d.at.x() + QFontMetricsF(d.font).horizontalAdvance(d.text), label.width() + 0.5)
            << d.text.toStdString() << " in " << d.font.pointSizeF() << " pt";
    }
    if (shown == whole) {
        EXPECT_TRUE(label.toolTip().isEmpty());
        return;
    }
    ASSERT_FALSE(shown.isEmpty()) << "nothing drawn";
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1)))
        << "drawn \"" << shown.toStdString() << "\"";
    EXPECT_EQ(label.toolTip().toStdString(), whole.toStdString());
}

// A click into a box shown cut puts the cursor where the pointer is among
// the characters the user saw: clicked a little in from either edge of each
// character left of the "…" mark, the cursor lands before or after that
// character, and clicked on the mark, after the last of them; the box then
// shows its text in its own type for editing, the mark gone. Where each
// character stands is read from the text the box draws. A click on
// `elsewhere` before each one takes the focus out, so the box shows its text
// cut again.
inline void expectClicksLandOnTheCharactersShown(QLineEdit& box, QWidget& elsewhere) {
    SCOPED_TRACE(box.objectName().toStdString() + " holding " + box.text().toStdString());
    auto* mark = box.findChild<QLabel*>(QStringLiteral("kitBoxFitMark"));
    ASSERT_NE(mark, nullptr);
    QTest::mouseClick(&elsewhere, Qt::LeftButton);
    ASSERT_FALSE(box.hasFocus());
    ASSERT_TRUE(mark->isVisible()) << "the box does not show its text cut";
    const QFont shownFont = box.font();

    std::vector<TextRecorder::Drawn> items = drawnTexts(box);
    ASSERT_FALSE(items.empty());
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.at.x() < b.at.x(); });
    const qreal start = items.front().at.x();
    const QFontMetricsF metrics(items.front().font);
    const auto edge = [&](int n) { return start + metrics.horizontalAdvance(box.text().left(n)); };
    // Shown: the characters that end before the mark's first whole pixel.
    int visible = 0;
    while (visible < box.text().size() && edge(visible + 1) < mark->x() + 1) ++visible;
    ASSERT_GT(visible, 0);

    // Click x → the cursor expected: a quarter of a character in from its
    // left edge, before it; from its right edge, after it.
    std::vector<std::pair<int, int>> clicks;
    for (int i = 0; i < visible; ++i) {
        const qreal width = edge(i + 1) - edge(i);
        clicks.emplace_back(qRound(edge(i) + width / 4), i);
        clicks.emplace_back(qRound(edge(i + 1) - width / 4), i + 1);
    }
    clicks.emplace_back(mark->x() + mark->width() / 2, visible);
    for (const auto& [x, expected] : clicks) {
        QTest::mouseClick(&elsewhere, Qt::LeftButton);
        ASSERT_FALSE(box.hasFocus());
        ASSERT_TRUE(mark->isVisible());
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(x, box.height() / 2));
        ASSERT_TRUE(box.hasFocus());
        EXPECT_EQ(box.cursorPosition(), expected) << "clicked at x " << x << " of characters drawn from x " << start;
        EXPECT_TRUE(mark->isHidden());
        EXPECT_NE(box.font(), shownFont) << "not shown in its own type for editing";
    }
}

// Types `text` into a box as the user does, the focus in it, and ends the
// edit by Return, which leaves the focus in the box.
inline void typeAndReturn(QLineEdit& box, const QString& text) {
    QWidget* window = box.window();
    window->activateWindow();
    ASSERT_TRUE(waitForWindowActive(window));
    box.setFocus();
    ASSERT_TRUE(box.hasFocus());
    box.selectAll();
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
    ASSERT_TRUE(box.hasFocus());
}

// The texts drawn in each cell of the view, joined left to right; a text
// that crosses a cell's edge fails the test.
inline std::map<std::pair<int, int>, QString> drawnCells(QAbstractItemView& view) {
    TextRecorder recorder(view.viewport()->size());
    view.viewport()->render(&recorder);
    std::map<std::pair<int, int>, std::vector<TextRecorder::Drawn>> byCell;
    for (const TextRecorder::Drawn& d : recorder.drawn()) {
        const qreal right = d.at.x() + QFontMetricsF(d.font).horizontalAdvance(d.text);
        bool inside = false;
        for (int r = 0; r < view.model()->rowCount() && !inside; ++r) {
            for (int c = 0; c < view.model()->columnCount() && !inside; ++c) {
                const QRect cell = view.visualRect(view.model()->index(r, c));
                if (d.at.y() < cell.top() || d.at.y() > cell.bottom() + 1) continue;
                if (d.at.x() >= cell.left() - 0.5 && right <= cell.right() + 1.5) {
                    byCell[{r, c}].push_back(d);
                    inside = true;
                }
            }
        }
        EXPECT_TRUE(inside) << "\"" << d.text.toStdString() << "\" crosses its cell's edge at x " << d.at.x()
                            << ".." << right;
    }
    std::map<std::pair<int, int>, QString> texts;
    for (auto& [cell, items] : byCell) {
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.at.x() < b.at.x(); });
        for (const auto& d : items) texts[cell] += d.text;
    }
    return texts;
}

// Takes a shown tooltip away at once (hideText lets it fade for a while).
inline void dropToolTip() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel")) w->hide();
}

inline QString toolTipAt(QAbstractItemView& view, const QModelIndex& index) {
    dropToolTip();
    const QPoint at = view.visualRect(index).center();
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    dropToolTip();
    return text;
}

}  // namespace testing_support
