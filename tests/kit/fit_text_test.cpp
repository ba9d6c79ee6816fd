// Texts never shown partly: the type shrinks until a text fits, and only
// below the legible minimum is it cut, with "…" and the whole text as tooltip.
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPushButton>
#include <QTest>
#include <QTextItem>
#include <QToolTip>
#include <gtest/gtest.h>
#include <cmath>
#include <iterator>
#include <map>
#include <vector>

#include "kit/fit_text.h"
#include "kit/grid_view.h"
#include "kit/last_valid_edit.h"
#include "support/drawn_box.h"
#include "support/drawn_cells.h"
#include "support/hang_guard.h"

namespace {

using vp::TextGrid;

qreal advance(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }

QFont baseFont() {
    QFont f = QApplication::font();
    f.setPointSizeF(9);
    return f;
}

// The fit rule's promise for one text and width.
void expectFitted(const kit::FittedText& fit, const QString& text, int width, const QFont& base) {
    SCOPED_TRACE(text.toStdString() + " in " + std::to_string(width));
    EXPECT_LE(advance(fit.font, fit.shown), width);
    EXPECT_LE(fit.font.pointSizeF(), base.pointSizeF());
    EXPECT_EQ(fit.font.family(), base.family());
    QFont smallest = base;
    smallest.setPointSizeF(kit::kMinFitPoints);
    const bool narrowed = fit.font.stretch() != QFont::AnyStretch && fit.font.stretch() < 100;
    if (fit.whole) {
        EXPECT_EQ(fit.shown, text);
        EXPECT_GE(fit.font.pointSizeF(), kit::kMinFitPoints);
        // Narrowed only at the smallest type, and only when that is too wide.
        if (narrowed) {
            EXPECT_EQ(fit.font.pointSizeF(), kit::kMinFitPoints);
            EXPECT_GT(advance(smallest, text), width);
        }
    } else {
        ASSERT_FALSE(fit.shown.isEmpty());
        EXPECT_EQ(fit.shown.back(), kit::kEllipsis);
        EXPECT_TRUE(text.startsWith(fit.shown.chopped(1)));
        EXPECT_EQ(fit.font.pointSizeF(), kit::kMinFitPoints);
        // Cut only because even the smallest, narrowest type is too wide.
        smallest.setStretch(std::end(kit::kFitStretches)[-1]);
        EXPECT_GT(advance(smallest, text), width);
    }
}

TEST(FitText, EveryTextIsShownWholeInASmallerTypeOrCutWithAMark) {
    const QFont base = baseFont();
    const QString texts[] = {"0",          "10000",         "11535.00",     "2811535.00",  "1,067,245",
                             "199999999",  "200000000",     "5,350,000",    "976.5432",    "1,075,000,000",
                             "-4.65000009536743", "Jacks or Better", "12345678901234567890123456789"};
    const int widths[] = {20, 27, 33, 40, 47, 53, 70, 100};
    int whole = 0, shrunk = 0, narrowed = 0, cut = 0;
    for (const QString& text : texts) {
        for (int width : widths) {
            const kit::FittedText fit = kit::fitText(text, base, width);
            expectFitted(fit, text, width, base);
            if (!fit.whole) ++cut;
            else if (fit.font.stretch() != QFont::AnyStretch && fit.font.stretch() < 100) ++narrowed;
            else if (fit.font.pointSizeF() < base.pointSizeF()) ++shrunk;
            else ++whole;
        }
    }
    // The table reaches all four outcomes.
    EXPECT_GT(whole, 0);
    EXPECT_GT(shrunk, 0);
    EXPECT_GT(narrowed, 0);
    EXPECT_GT(cut, 0);
}

TEST(FitText, TheLargestFittingTypeIsChosen) {
    const QFont base = baseFont();
    const QString text = QStringLiteral("2811535.00");
    const int width = static_cast<int>(advance(base, text)) - 4;  // just too wide at 9 pt
    const kit::FittedText fit = kit::fitText(text, base, width);
    ASSERT_TRUE(fit.whole);
    EXPECT_LT(fit.font.pointSizeF(), 9);
    QFont larger = fit.font;
    larger.setPointSizeF(fit.font.pointSizeF() + kit::kFitStepPoints);
    EXPECT_GT(advance(larger, text), width);
    EXPECT_EQ(kit::fitText(text, base, 1000).font.pointSizeF(), 9);  // room enough: the type stays
}

// The rule tried the long way: every step down from the font's own size,
// then each narrower width at the minimum, then the beginnings from the
// longest down.
kit::FittedText fitStepByStep(const QString& text, const QFont& font, int width) {
    kit::FittedText fit{font, text, true};
    if (advance(font, text) <= width) return fit;
    const qreal start = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
    QFont f = font;
    for (qreal p = std::floor(start / kit::kFitStepPoints + 1e-9) * kit::kFitStepPoints; p >= kit::kMinFitPoints - 1e-9;
         p -= kit::kFitStepPoints) {
        if (p >= start - 1e-9) continue;
        f.setPointSizeF(p);
        if (advance(f, text) <= width) return {f, text, true};
    }
    f.setPointSizeF(std::min(kit::kMinFitPoints, start));
    for (int stretch : kit::kFitStretches) {
        f.setStretch(stretch);
        if (advance(f, text) <= width) return {f, text, true};
    }
    int keep = static_cast<int>(text.size()) - 1;
    while (keep > 0 && advance(f, text.left(keep) + kit::kEllipsis) > width) --keep;
    return {f, text.left(keep) + kit::kEllipsis, false};
}

TEST(FitText, TheFitIsTheOneEveryStepTriedInTurnFinds) {
    const testing_support::ProgramFont programFont;
    const QString texts[] = {"7",         "10000",         "2811535.00",        "1,075,000,000", "-4.65000009536743",
                             "Jacks or Better", "3499999.99965", "ＨＯＬＤ", "期待値・成約率表",
                             "12345678901234567890123456789", "１２３４５６７８９０.５"};
    QFont pixels = QApplication::font();
    pixels.setPixelSize(50);
    std::vector<QFont> fonts = {pixels};
    for (qreal points : {6.0, 9.0, 9.4, 14.0, 20.0, 48.0}) {
        QFont f = QApplication::font();
        f.setPointSizeF(points);
        fonts.push_back(f);
    }
    int differing = 0, cases = 0;
    for (const QFont& font : fonts)
    for (const QString& text : texts)
    for (int width = 6; width <= 160; width += 7) {
        const kit::FittedText fit = kit::fitText(text, font, width);
        const kit::FittedText expected = fitStepByStep(text, font, width);
        ++cases;
        if (fit.font.pointSizeF() != expected.font.pointSizeF() || fit.font.stretch() != expected.font.stretch() ||
            fit.shown != expected.shown || fit.whole != expected.whole) {
            ++differing;
            ADD_FAILURE() << text.toStdString() << " from " << font.pointSizeF() << " pt / " << font.pixelSize()
                          << " px in " << width << ": " << fit.font.pointSizeF() << " pt, stretch " << fit.font.stretch()
                          << ", \"" << fit.shown.toStdString() << "\"; step by step " << expected.font.pointSizeF()
                          << " pt, stretch " << expected.font.stretch() << ", \"" << expected.shown.toStdString() << "\"";
        }
    }
    EXPECT_EQ(differing, 0) << "of " << cases;
}

TEST(FitText, ATextOfCharactersNoFontHasFitsInItsWidth) {
    // Malayalam letters: no face the program uses has them, and a width
    // scaled from one size stands in for measuring them at every size. The
    // text is then drawn in boxes of whole pixels, rounded anew at each size:
    // from a type between whole pixels (9.3 pt is 12.4 px, drawn 12 px wide
    // a character) a width scaled down to a smaller size, where the boxes
    // round up, falls short by a part of a pixel for every character.
    const testing_support::ProgramFont programFont;
    const QString letters = QString::fromUtf8("\u0D15\u0D16\u0D17\u0D18\u0D19\u0D1A");
    const QString texts[] = {letters, QStringLiteral("12") + letters.left(2) + QStringLiteral("3.5"),
                             QStringLiteral("123456789012345678901234567890") + letters.left(1)};
    int tooWide = 0;
    for (qreal points : {14.0, 9.3, 10.1})
    for (const QString& t : texts)
    for (int width = 10; width <= 420; ++width) {
        QFont font = QApplication::font();
        font.setPointSizeF(points);
        const kit::FittedText fit = kit::fitText(t, font, width);
        if (advance(fit.font, fit.shown) > width && ++tooWide <= 5) {
            ADD_FAILURE() << t.toStdString() << " from " << points << " pt in " << width << ": drawn "
                          << advance(fit.font, fit.shown) << " px wide in " << fit.font.pointSizeF() << " pt, stretch "
                          << fit.font.stretch();
        }
        if (advance(font, t) > width) {
            EXPECT_LT(fit.font.pointSizeF(), points);
        }
        if (fit.whole) {
            EXPECT_EQ(fit.shown, t);
        } else {
            EXPECT_TRUE(t.startsWith(fit.shown.chopped(1)));
        }
    }
    EXPECT_EQ(tooWide, 0);
}

TEST(FitText, ACutNeverPartsACharacter) {
    // Characters of more than one UTF-16 unit where a cut may fall, each
    // between digits: a letter from outside the basic plane (a surrogate
    // pair), a letter with a combining accent, a keycap (digit, variation
    // selector, combining keycap), a family joined by zero-width joiners and
    // a Hangul syllable of three conjoining letters.
    const testing_support::ProgramFont programFont;
    const char* const characters[] = {"\U0001F600", "e\u0301", "1\uFE0F\u20E3",
                                      "\U0001F468\u200D\U0001F469\u200D\U0001F467", "\u1100\u1161\u11A8"};
    // After one to five digits, where each cut point falls differently.
    for (const char* character : characters)
    for (std::size_t lead = 1; lead <= 5; ++lead) {
        // The text as the reader sees it, one character after another.
        std::vector<QString> seen;
        for (std::size_t d = 1; d <= lead; ++d) seen.emplace_back(QString::number(d));
        for (int k = 0; k < 3; ++k) seen.push_back(QString::fromUtf8(character));
        for (const QChar digit : QStringLiteral("678901234567890123")) seen.emplace_back(digit);
        QString text;
        for (const QString& c : seen) text += c;
        SCOPED_TRACE(text.toStdString());

        int cutAfterIt = 0;
        for (int width = 1; width <= 200; ++width) {
            const kit::FittedText fit = kit::fitText(text, baseFont(), width);
            if (fit.whole) continue;
            ASSERT_EQ(fit.shown.back(), kit::kEllipsis);
            const QString kept = fit.shown.chopped(1);
            QString whole;
            std::size_t n = 0;
            while (n < seen.size() && whole.size() < kept.size()) whole += seen[n++];
            EXPECT_EQ(whole, kept) << "cut inside a character in " << width << " px: \"" << fit.shown.toStdString()
                                   << "\"";
            if (whole == kept && n > lead && n <= lead + 3) ++cutAfterIt;
        }
        EXPECT_GT(cutAfterIt, 0) << "no width cuts the text just after one of the characters";
    }
}

// ---------------------------------------------------------------- what a grid draws

using testing_support::drawnCells;
using testing_support::toolTipAt;

TEST(FitText, GridCellsAreDrawnWholeOrCutWithAMarkAndTheirTooltip) {
    // Cells of the results tables at their widths (800 and 690 twips) and
    // the hand-number column of the hand lists (600), the last one beyond
    // any legible type.
    TextGrid grid(2, 5, 1, 0);
    grid.setColWidth(0, 800);
    grid.setColWidth(1, 690);
    grid.setColWidth(2, 600);
    grid.setColWidth(3, 690);
    grid.setColWidth(4, 500);
    grid.setColAlignment(-1, TextGrid::General);
    const std::string texts[] = {"2811535.00", "1,067,245", "10000", "1,075,000,000,000,000", "12345"};
    for (int c = 0; c < 5; ++c) {
        grid.setTextMatrix(0, c, "H");
        grid.setTextMatrix(1, c, texts[c]);
    }
    grid.setVisible(true);
    kit::GridView view(&grid);
    QFont f = view.font();
    f.setPointSizeF(9);
    view.setFont(f);
    view.resize(400, 120);
    view.refresh();
    view.show();
    ASSERT_TRUE(testing_support::waitForWindowExposed(&view));

    const auto drawn = drawnCells(view);
    int cut = 0, shrunk = 0;
    for (int c = 0; c < 5; ++c) {
        const QString whole = QString::fromStdString(texts[c]);
        const QModelIndex index = view.model()->index(0, c);
        ASSERT_TRUE(drawn.count({0, c})) << whole.toStdString();
        const QString shown = drawn.at({0, c});
        if (shown == whole) {
            EXPECT_TRUE(toolTipAt(view, index).isEmpty()) << whole.toStdString();
            if (advance(view.font(), whole) > view.visualRect(index).width() - 2) ++shrunk;
            continue;
        }
        ++cut;
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.back(), kit::kEllipsis) << shown.toStdString();
        EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_EQ(toolTipAt(view, index), whole);
    }
    // The type shrinks where it can ("10000" in the narrow hand-number
    // column among them); the 21-digit text needs the mark.
    EXPECT_EQ(drawn.at({0, 2}), "10000");
    EXPECT_GT(shrunk, 0);
    EXPECT_GT(cut, 0);
    EXPECT_NE(drawn.at({0, 3}), QString::fromStdString(texts[3]));
    EXPECT_EQ(view.horizontalHeader()->sectionSize(4), 33);  // 500 twips, not the header's minimum
}

// ---------------------------------------------------------------- boxes

// A box for a number as the screens make it: 9 pt, right-aligned.
QLineEdit* numberBox(QWidget* window, const QRect& geometry) {
    auto* box = new QLineEdit(QStringLiteral("1"), window);
    QFont f = box->font();
    f.setPointSizeF(9);
    box->setFont(f);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setGeometry(geometry);
    return box;
}

// The box fitted, its window shown and active.
void showWithFittedBox(QWidget& window, QLineEdit* box) {
    kit::fitBox(box);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(testing_support::waitForWindowActive(&window));
}

TEST(FitText, AFinishedBoxShowsItsNumberFromTheFirstDigit) {
    const testing_support::ProgramFont programFont;
    // -1: whole or cut, as the type allows; 1: whole; 0: cut.
    const struct {
        const char* typed;
        int whole;
    } cases[] = {{"976.5432", -1}, {"47", 1}, {"1.5", 1}, {"1000000", 1}, {"999999.9999", 0}};
    // The user leaves the box, a run ends the edit for them, or the user
    // presses Return and stays in the box.
    enum class Ending { Leaving, ByTheProgram, ByReturn };
    for (const auto& k : cases)
    for (Ending ending : {Ending::Leaving, Ending::ByTheProgram, Ending::ByReturn}) {
        SCOPED_TRACE(std::string(k.typed) + " ended " +
                     (ending == Ending::Leaving ? "by leaving" : ending == Ending::ByTheProgram ? "by the program" : "by Return"));
        QWidget window;
        QLineEdit* box = numberBox(&window, QRect(0, 0, 37, 18));  // a pay box: 555 twips
        window.resize(60, 30);
        auto* edit = new kit::LastValidEdit(box, [](const QString&) { return true; }, {});
        if (ending == Ending::ByReturn) {
            window.show();
            testing_support::typeAndReturn(*box, QString::fromUtf8(k.typed));
        } else {
            box->selectAll();
            QTest::keyClicks(box, QString::fromUtf8(k.typed));
            if (ending == Ending::ByTheProgram)
                edit->finish();
            else
                emit box->editingFinished();
        }

        EXPECT_EQ(box->text(), QString::fromUtf8(k.typed));
        EXPECT_EQ(box->hasFocus(), ending == Ending::ByReturn);
        EXPECT_EQ(box->cursorPosition(), 0);  // the start of the number is in view
        auto* mark = box->findChild<QLabel*>(QStringLiteral("kitBoxFitMark"));
        ASSERT_NE(mark, nullptr);
        const bool whole = mark->isHidden();
        if (k.whole >= 0) {
            EXPECT_EQ(whole, k.whole == 1);
        }
        if (whole) {
            EXPECT_LE(advance(box->font(), box->text()), box->contentsRect().width() - 4);
            EXPECT_TRUE(box->toolTip().isEmpty());
        } else {
            EXPECT_FALSE(mark->isHidden());
            EXPECT_EQ(mark->text(), QString(kit::kEllipsis));
            EXPECT_EQ(box->toolTip(), box->text());
        }
        testing_support::expectBoxDrawsWholeOrMarked(*box);
        if (ending == Ending::ByReturn) {
            // Another window taken and left again: the box is still finished.
            QWidget other;
            other.show();
            other.activateWindow();
            ASSERT_TRUE(testing_support::waitForWindowActive(&other));
            window.activateWindow();
            ASSERT_TRUE(testing_support::waitForWindowActive(&window));
            ASSERT_TRUE(box->hasFocus());
            testing_support::expectBoxDrawsWholeOrMarked(*box);
        }

        // Editing shows the text in the box's own type again; after Return,
        // typing goes on where the user left the cursor.
        if (ending == Ending::ByReturn) {
            QTest::keyClick(box, Qt::Key_5);
            EXPECT_EQ(box->text(), QString::fromUtf8(k.typed) + "5");
        } else {
            // Entering the box again, not by a click: a whole text stays as it
            // is shown until the first key; a cut one is shown for editing at
            // once.
            QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
            QApplication::sendEvent(box, &in);
            if (whole) {
                testing_support::expectBoxDrawsWholeOrMarked(*box);
                QTest::keyClick(box, Qt::Key_End);
            }
        }
        EXPECT_EQ(box->font().pointSizeF(), 9);
        EXPECT_TRUE(mark->isHidden());
    }
}

TEST(FitText, AFinishedBoxIsDrawnFromItsFirstCharacterHoweverTheEditEnds) {
    const testing_support::ProgramFont programFont;
    // The program's fitted boxes: the page boxes (495 twips), the pay boxes
    // (555 and 615) and the trial count (1020).
    const QSize sizes[] = {{33, 19}, {37, 18}, {41, 19}, {68, 18}};
    const char* const texts[] = {"987654.3210", "123456.7891", "999999.9999", "abcdefghijklmnopqrstuvwxyz123"};
    enum class Ending { Return, Tab, Click };
    for (const QSize& size : sizes)
    for (const char* typed : texts)
    for (Ending ending : {Ending::Return, Ending::Tab, Ending::Click}) {
        SCOPED_TRACE(std::string(typed) + " ended by " +
                     (ending == Ending::Return ? "Return" : ending == Ending::Tab ? "Tab" : "a click"));
        QWidget window;
        QLineEdit* box = numberBox(&window, QRect(QPoint(4, 4), size));
        auto* next = new QLineEdit(&window);
        next->setGeometry(4, 30, 60, 18);
        auto* button = new QPushButton(QStringLiteral("OK"), &window);
        button->setGeometry(4, 56, 60, 22);
        window.resize(80, 90);
        ASSERT_NO_FATAL_FAILURE(showWithFittedBox(window, box));
        box->setFocus();
        box->selectAll();
        // The window shows every key as it comes: the end of a long text
        // scrolls into view while it is typed.
        for (const QChar c : QString::fromUtf8(typed)) {
            QTest::keyClicks(box, QString(c));
            testing_support::paintPending();
        }
        switch (ending) {
            case Ending::Return: QTest::keyClick(box, Qt::Key_Return); break;
            case Ending::Tab: QTest::keyClick(box, Qt::Key_Tab); break;
            case Ending::Click: QTest::mouseClick(button, Qt::LeftButton); break;
        }
        ASSERT_EQ(box->hasFocus(), ending == Ending::Return);
        ASSERT_EQ(box->text(), QString::fromUtf8(typed));
        testing_support::expectBoxShowsItsFirstCharacter(*box);
    }
}

TEST(FitText, AClickIntoACutBoxPutsTheCursorWhereThePointerIsAmongTheCharactersShown) {
    const testing_support::ProgramFont programFont;
    // Numbers too long for the smallest type of a pay box (555 twips), a
    // page box (495) and the trial count (1020).
    const struct {
        QSize size;
        const char* text;
    } cases[] = {{{37, 18}, "987654.3210"}, {{33, 19}, "123456.7891"}, {{68, 18}, "12345678901234567890123456789"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        QWidget window;
        QLineEdit* box = numberBox(&window, QRect(QPoint(4, 4), k.size));
        box->setText(QString::fromUtf8(k.text));
        auto* other = new QLineEdit(&window);
        other->setGeometry(4, 30, 60, 18);
        window.resize(80, 60);
        ASSERT_NO_FATAL_FAILURE(showWithFittedBox(window, box));
        testing_support::expectClicksLandOnTheCharactersShown(*box, *other);

        // Typing goes in where the click put the cursor, in the box's own type.
        const int at = box->cursorPosition();
        QTest::keyClick(box, Qt::Key_5);
        EXPECT_EQ(box->text(), QString::fromUtf8(k.text).insert(at, QLatin1Char('5')));
        EXPECT_EQ(box->font().pointSizeF(), 9);

        // Entered by Tab, the box shows its whole text in its own type at once.
        QTest::mouseClick(other, Qt::LeftButton);
        auto* mark = box->findChild<QLabel*>(QStringLiteral("kitBoxFitMark"));
        ASSERT_TRUE(mark->isVisible());
        QTest::keyClick(other, Qt::Key_Tab);
        ASSERT_TRUE(box->hasFocus());
        EXPECT_TRUE(mark->isHidden());
        EXPECT_EQ(box->font().pointSizeF(), 9);
        EXPECT_EQ(box->selectedText(), box->text());
    }
}

TEST(FitText, ACaptionShrinksAndKeepsItsTextWhenItFits) {
    QLabel label(QStringLiteral("Jacks or Better"));
    label.resize(80, 30);
    kit::fitLabel(&label, 20);
    EXPECT_EQ(label.text(), "Jacks or Better");
    EXPECT_LT(label.font().pointSizeF(), 20);
    EXPECT_LE(advance(label.font(), label.text()), 80);
    label.setText(QStringLiteral("ＨＯＬＤ"));
    label.resize(300, 30);
    kit::fitLabel(&label, 20);
    EXPECT_EQ(label.font().pointSizeF(), 20);
}

TEST(FitText, ANumberWrittenIntoACaptionIsDrawnWholeAtEverySize) {
    // A caption whose style sheet gives its size, as the screens' money
    // captions do: 50 pixels, 14 pt.
    const testing_support::ProgramFont programFont;
    QLabel label;
    label.setStyleSheet(QStringLiteral("color: yellow; font-weight: bold; font-size: 14pt;"));
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label.resize(50, 24);
    label.show();
    const struct {
        const char* text;
        bool base;  // drawn in the caption's own 14 pt
    } cases[] = {{"5", true}, {"200000", false}, {"12345678901234567890", false}, {"40", true}, {"200000", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        kit::setFittedText(&label, QString::fromUtf8(k.text));
        testing_support::expectLabelDrawsWholeOrMarked(label, QString::fromUtf8(k.text));
        const auto drawn = testing_support::drawnTexts(label);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front().font.pointSizeF() == 14, k.base) << drawn.front().font.pointSizeF();
        EXPECT_TRUE(drawn.front().font.bold());
    }
}

}  // namespace
