// What a text box really shows, read from its pixels: the box (with the
// "…" mark over it) as its window shows it on screen, compared column by
// column with a fresh box that holds the same text in the same type and has
// never been scrolled, so it shows the text from its first character.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testing_support {

// The ink of each column of `image` in rows top..bottom, from column `from`
// up to, not including, `to`: how dark its darkest pixel is (0 for white,
// 255 for black).
inline std::vector<int> inkColumns(const QImage& image, int top, int bottom, int from, int to) {
    std::vector<int> ink;
    for (int x = from; x < to; ++x) {
        int darkest = 0;
        for (int y = top; y <= bottom; ++y) darkest = std::max(darkest, 255 - qGray(image.pixel(x, y)));
        ink.push_back(darkest);
    }
    return ink;
}

// Two columns differ when their ink differs by more than a rounding.
inline bool sameInk(int a, int b) { return std::abs(a - b) <= 24; }

// The columns as a line of ' ', '.', '+' and '#' from faint to dark, for a
// failure message.
inline std::string inkPicture(const std::vector<int>& ink) {
    std::string s;
    for (int v : ink) s += v < 32 ? ' ' : v < 96 ? '.' : v < 160 ? '+' : '#';
    return s;
}

// A box painted anew, with the mark over it.
inline QImage paintedBox(QLineEdit& box) { return box.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Delivers the events waiting for the event loop's next pass, as it does:
// a child just shown asks for its paint, and every widget whose look
// changed is painted once, nothing painted again.
inline void paintPending() { QCoreApplication::sendPostedEvents(); }

// What the window shows where the widget is: its pending paints done, the
// pixels read back from the window's screen.
inline QImage shownOnScreen(QWidget& widget) {
    paintPending();
    QWidget* window = widget.window();
    const QPoint at = widget.mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A box that is not being edited shows its text from the first character:
// every column of its text area left of the "…" mark (all of it when the
// mark is hidden) has the ink a fresh, never scrolled box of the same type,
// size and alignment draws for the same text, and a shown mark draws "…"
// where the text's beginning ends. One column may differ, where the cursor
// of a box that keeps the focus stands.
inline void expectBoxShowsItsFirstCharacter(QLineEdit& box) {
    SCOPED_TRACE(box.objectName().toStdString() + " holding " + box.text().toStdString() + " at " +
                 std::to_string(box.width()) + " px");
    const QImage shown = shownOnScreen(box);

    QLineEdit fresh;
    fresh.setStyle(box.style());
    fresh.setFont(box.font());
    fresh.setAlignment(box.alignment());
    fresh.setTextMargins(box.textMargins());
    fresh.setFrame(box.hasFrame());
    fresh.setStyleSheet(box.styleSheet());
    fresh.resize(box.size());
    fresh.setText(box.text());
    fresh.setCursorPosition(0);
    const QImage expected = paintedBox(fresh);

    // The text area inside the frame, as the box lays it out.
    QStyleOptionFrame frame;
    frame.initFrom(&box);
    frame.rect = box.contentsRect();
    frame.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &box) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    // Less a pixel each side, where a box with the focus draws its focus ring.
    const QRect area = box.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &box).adjusted(1, 1, -1, -1);
    auto* mark = box.findChild<QLabel*>(QStringLiteral("kitBoxFitMark"));
    const bool marked = mark && mark->isVisible();
    const int textEnd = marked ? mark->x() : area.right() + 1;
    const std::vector<int> got = inkColumns(shown, area.top(), area.bottom(), area.left(), textEnd);
    const std::vector<int> want = inkColumns(expected, area.top(), area.bottom(), area.left(), textEnd);
    int differing = 0, inked = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (!sameInk(got[i], want[i])) ++differing;
        if (want[i] >= 96) ++inked;
    }
    EXPECT_GT(inked, 0) << "the fresh box draws nothing";
    EXPECT_LE(differing, 1) << "drawn:    [" << inkPicture(got) << "]\nexpected: [" << inkPicture(want) << "]";

    if (!marked) return;
    // The mark: "…" in the box's type from the end of the text's beginning.
    QImage dots(mark->size(), QImage::Format_RGB32);
    dots.fill(Qt::white);
    {
        QPainter p(&dots);
        p.setFont(mark->font());
        p.setPen(Qt::black);
        p.drawText(dots.rect(), static_cast<int>(mark->alignment()), mark->text());
    }
    const int markTop = std::max(mark->y(), area.top()), markBottom = std::min(mark->geometry().bottom(), area.bottom());
    const std::vector<int> gotDots =
        inkColumns(shown, markTop, markBottom, mark->x(), std::min(mark->geometry().right(), area.right()) + 1);
    const std::vector<int> wantDots =
        inkColumns(dots, markTop - mark->y(), markBottom - mark->y(), 0, static_cast<int>(gotDots.size()));
    bool same = true, dotted = false;
    for (std::size_t i = 0; i < gotDots.size(); ++i) {
        same = same && sameInk(gotDots[i], wantDots[i]);
        dotted = dotted || wantDots[i] >= 32;
    }
    EXPECT_TRUE(same) << "the mark drawn: [" << inkPicture(gotDots) << "], expected: [" << inkPicture(wantDots) << "]";
    EXPECT_TRUE(dotted) << "the mark draws nothing";
}

}  // namespace testing_support
