#include "kit/fit_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTextBoundaryFinder>
#include <QToolTip>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace kit {

namespace {

qreal advance(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }

// The font at `points`, whether `base` was given in points or in pixels.
QFont sized(const QFont& base, qreal points) {
    QFont f = base;
    f.setPointSizeF(points);
    return f;
}

qreal pointsOf(const QFont& font) {
    if (font.pointSizeF() > 0) return font.pointSizeF();
    // A pixel size: its points at the screen's 96 dots per inch.
    return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96.0 : 9.0;
}

// Measures a text and its beginnings in the sizes and widths of one type.
// For a character the type's face lacks, Qt searches the other installed
// faces once for every size it measures in, and when no face has the
// character that search takes a good part of a second. A text with such a
// character is measured only in the type it came in, where Qt has searched
// already, and scaled to each other size with a pixel to spare for every
// character, the most the rounding of a character's width can add, so a
// width is never short. Any other text is measured in each size exactly.
class TextMeasure {
public:
    TextMeasure(const QString& text, const QFont& base) : base_(base), basePoints_(pointsOf(base)) {
        const QFontMetricsF metrics(base);
        const QList<uint> codePoints = text.toUcs4();
        scaled_ = std::any_of(codePoints.begin(), codePoints.end(), [&](uint c) { return !metrics.inFontUcs4(c); });
    }

    qreal operator()(const QFont& font, const QString& text) const {
        if (!scaled_) return advance(font, text);
        return advance(base_, text) * pointsOf(font) / basePoints_ + static_cast<qreal>(text.size());
    }

private:
    QFont base_;
    qreal basePoints_;
    bool scaled_ = false;  // the text holds a character no face has
};

// The largest n in [lo, hi] for which holds(n), where holds is true up to
// some n and false beyond it; lo when none does.
template <class Holds>
int lastHolding(int lo, int hi, Holds holds) {
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (holds(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Where a text may be cut: before each of its characters as the reader
// sees them, so that no cut parts a surrogate pair or a letter from the
// marks combined with it. The text's end is left out.
QList<qsizetype> cutPoints(const QString& text) {
    QList<qsizetype> points;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0 && at < text.size(); at = finder.toNextBoundary()) points.push_back(at);
    return points;
}

}  // namespace

FittedText fitText(const QString& text, const QFont& font, int width, qreal minPoints) {
    FittedText fit;
    fit.font = font;
    fit.shown = text;
    if (text.isEmpty() || advance(font, text) <= width) return fit;
    const TextMeasure measure(text, font);
    const auto fits = [&](const QFont& f, const QString& shown) { return measure(f, shown) <= width; };

    // The largest size in whole steps (whole pixels) below the font's own
    // that fits. The text is narrower at each smaller step, so that size is
    // found by halving the range of steps rather than trying each in turn.
    const qreal start = pointsOf(font);
    const qreal top = std::floor(start / kFitStepPoints + 1e-9) * kFitStepPoints;
    const auto step = [&](int k) { return sized(font, top - k * kFitStepPoints); };
    const int first = top >= start - 1e-9 ? 1 : 0;
    const int last = static_cast<int>(std::floor((top - minPoints + 1e-9) / kFitStepPoints));
    if (first <= last && fits(step(last), text)) {
        // Counted from the smallest size up: the largest count of steps up
        // from it that still fits.
        const int up = lastHolding(0, last - first, [&](int n) { return fits(step(last - n), text); });
        fit.font = step(last - up);
        return fit;
    }

    // Narrower type at the minimum.
    QFont smallest = sized(font, std::min(minPoints, start));
    for (int stretch : kFitStretches) {
        smallest.setStretch(stretch);
        if (fits(smallest, text)) {
            fit.font = smallest;
            return fit;
        }
    }

    // Cut at the minimum: the longest beginning of whole characters that
    // fits with the mark.
    fit.font = smallest;
    fit.whole = false;
    const QList<qsizetype> cuts = cutPoints(text);
    const int keep = lastHolding(0, static_cast<int>(cuts.size()) - 1,
                                 [&](int n) { return fits(fit.font, text.left(cuts[n]) + kEllipsis); });
    fit.shown = text.left(cuts[keep]) + kEllipsis;
    return fit;
}

// ---------------------------------------------------------------- grid cells

namespace {

class FitCellDelegate : public QStyledItemDelegate {
public:
    FitCellDelegate(QObject* parent, int margin) : QStyledItemDelegate(parent), margin_(margin) {}

    void setMargin(int margin) { margin_ = margin; }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event && view && event->type() == QEvent::ToolTip && index.isValid()) {
            QStyleOptionViewItem opt = option;
            QStyledItemDelegate::initStyleOption(&opt, index);
            const QString whole = opt.text;
            const FittedText fit = fitIn(opt, whole);
            if (!fit.whole) {
                QToolTip::showText(event->globalPos(), whole, view, option.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    // The cell's background, selection and focus as the style draws them;
    // its text fitted and drawn here, a narrow margin from the cell's edges
    // so that long numbers keep as large a type as they can.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        QStyledItemDelegate::initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (text.isEmpty()) return;

        const FittedText fit = fitIn(opt, text);
        QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
        painter->save();
        painter->setFont(fit.font);
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        painter->drawText(textRect(opt), static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine, fit.shown);
        painter->restore();
    }

private:
    int margin_;  // pixels between a cell's edge and its text

    QRect textRect(const QStyleOptionViewItem& option) const {
        QRect r = option.rect.adjusted(margin_, 0, -margin_, 0);
        if (option.features & QStyleOptionViewItem::HasDecoration) r.setLeft(r.left() + option.decorationSize.width() + margin_);
        return r;
    }

    FittedText fitIn(const QStyleOptionViewItem& option, const QString& text) const {
        return fitText(text, option.font, std::max(textRect(option).width(), 1));
    }
};

}  // namespace

void fitCellsOf(QAbstractItemView* view, int margin) {
    if (!view) return;
    if (auto* fit = dynamic_cast<FitCellDelegate*>(view->itemDelegate())) {
        fit->setMargin(margin);
        view->viewport()->update();
        return;
    }
    view->setItemDelegate(new FitCellDelegate(view, margin));
    view->setTextElideMode(Qt::ElideRight);  // never reached: the delegate fits every text first
}

// ---------------------------------------------------------------- boxes

namespace {

class BoxFitter : public QObject {
public:
    explicit BoxFitter(QLineEdit* box) : QObject(box), box_(box), base_(box->font()) {
        setObjectName(QStringLiteral("kitBoxFitter"));
        mark_ = new QLabel(QString(kEllipsis), box);
        mark_->setObjectName(QStringLiteral("kitBoxFitMark"));
        mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark_->setAutoFillBackground(true);
        mark_->setBackgroundRole(QPalette::Base);
        mark_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        mark_->setContentsMargins(0, 0, 0, 0);
        mark_->hide();
        box->installEventFilter(this);
        // A text the program writes outside an edit; never while the user types.
        connect(box, &QLineEdit::textChanged, this, [this] {
            if (!box_->isModified() && !editing()) refit();
        });
        // An edit ended, by Return (the focus stays) as by leaving the box:
        // the text is shown as a finished one until the user types again.
        connect(box, &QLineEdit::editingFinished, this, [this] {
            if (box_->hasFocus() && !finishedInFocus_) {
                finishedInFocus_ = true;
                editCursor_ = box_->cursorPosition();
            }
            refit();
        });
        // Typing that reached the box some other way (a paste from the menu).
        connect(box, &QLineEdit::textEdited, this, [this] {
            if (!finishedInFocus_) return;
            finishedInFocus_ = false;
            showForEditing();
        });
        refit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_) {
            switch (event->type()) {
                case QEvent::FocusIn:
                    // Back from another window, a finished edit stays finished.
                    // A box entered by Tab or a click shows its text as it was
                    // until the first key, unless only a part of it shows: that
                    // one is shown in its own type at once, for editing; when a
                    // click brought the focus, once its press has put the
                    // cursor among the characters the user saw.
                    if (finishedInFocus_) break;
                    if (cut_ && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
                        clickToCome_ = true;
                    } else if (cut_) {
                        showForEditing();
                    } else {
                        finishedInFocus_ = true;
                        editCursor_ = -1;  // where Tab or the click puts it
                    }
                    break;
                case QEvent::FocusOut:
                    clickToCome_ = false;
                    if (!leavesTheWindowOnly(static_cast<QFocusEvent*>(event)->reason())) finishedInFocus_ = false;
                    [[fallthrough]];
                case QEvent::Resize:
                case QEvent::Show:
                    if (!editing()) refit();
                    break;
                case QEvent::MouseButtonPress:
                    // A click places the cursor among the characters shown.
                    editCursor_ = -1;
                    if (clickToCome_) return placeCursorAsShown(static_cast<QMouseEvent*>(event));
                    break;
                case QEvent::KeyPress:
                    if (clickToCome_) showForEditing();
                    else if (finishedInFocus_ && resumesEditing(static_cast<QKeyEvent*>(event))) resumeEditing();
                    break;
                case QEvent::InputMethod:
                    if (clickToCome_) showForEditing();
                    else if (finishedInFocus_) resumeEditing();
                    break;
                default: break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

    void refitUnlessEdited() {
        if (!editing()) refit();
    }

private:
    // The width the box gives its text.
    QRect textRect() const {
        QStyleOptionFrame opt;
        opt.initFrom(box_);
        opt.rect = box_->contentsRect();
        opt.lineWidth = box_->hasFrame() ? box_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box_) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        QRect r = box_->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box_);
        r = r.marginsRemoved(box_->textMargins());
        // The box keeps two pixels each side and one for the cursor.
        return r.adjusted(2, 0, -3, 0);
    }

    // The focus goes to another window, a menu or a popup, and comes back to
    // the box from there.
    static bool leavesTheWindowOnly(Qt::FocusReason reason) {
        return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
               reason == Qt::MenuBarFocusReason;
    }

    // The user is in the box and has not ended the edit.
    bool editing() const { return box_->hasFocus() && !finishedInFocus_; }

    // A key that edits or moves in the text, not one that ends the edit again
    // or leaves the box, nor a modifier alone.
    static bool resumesEditing(const QKeyEvent* key) {
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Escape:
            case Qt::Key_Shift:
            case Qt::Key_Control:
            case Qt::Key_Alt:
            case Qt::Key_Meta:
            case Qt::Key_AltGr:
                return false;
            default: return true;
        }
    }

    // Back to the box's own type, the cursor where the user left it (or where
    // a click put it since), before the key that resumes the edit acts.
    void resumeEditing() {
        finishedInFocus_ = false;
        const int cursor = editCursor_;
        showForEditing();
        if (cursor >= 0) box_->setCursorPosition(std::min(cursor, static_cast<int>(box_->text().size())));
    }

    // The press of the click that brought the focus to a cut box: the cursor
    // goes where the pointer is among the characters shown in the fitted
    // type (on the mark: after the last of them), then the box shows its own
    // type with the cursor there. True when the press needs nothing more.
    bool placeCursorAsShown(const QMouseEvent* press) {
        const int from = box_->cursorPosition();
        const int at = std::min(box_->cursorPositionAt(press->position().toPoint()), shownLength_);
        showForEditing();
        if (press->button() != Qt::LeftButton) return false;
        if (press->modifiers() & Qt::ShiftModifier)
            box_->setSelection(from, at - from);
        else
            box_->setCursorPosition(at);
        return true;
    }

    void showForEditing() {
        clickToCome_ = false;
        mark_->hide();
        if (box_->font() != base_) box_->setFont(base_);
        if (cut_) box_->setToolTip(QString());
        cut_ = false;
    }

    void refit() {
        const QRect r = textRect();
        const FittedText fit = fitText(box_->text(), base_, std::max(r.width(), 1));
        if (box_->font() != fit.font) box_->setFont(fit.font);
        box_->setCursorPosition(0);  // shown from its first character
        if (fit.whole) {
            mark_->hide();
            if (cut_) box_->setToolTip(QString());
            cut_ = false;
            return;
        }
        cut_ = true;
        shownLength_ = static_cast<int>(fit.shown.size()) - 1;
        scrollToTheStart();
        box_->setToolTip(box_->text());
        mark_->setFont(fit.font);
        // The mark covers the box from the end of the part shown whole, so no
        // cut glyph shows beside it.
        const int from = r.left() + static_cast<int>(std::floor(advance(fit.font, fit.shown.chopped(1))));
        const int right = r.right() + 3;  // the inner edge of the frame
        mark_->setGeometry(from, r.top(), std::max(right - from + 1, 1), r.height());
        mark_->show();
        mark_->raise();
    }

    // A box works out how far its text is scrolled only when it paints, and
    // from where the last paint left it: after typing in the box's own type
    // it may be scrolled further than the narrowed text is long, and its next
    // paint would then show the text's end, under a mark placed for its
    // beginning. One paint into a scratch image, the cursor at the start,
    // brings the scroll back in range, so the paint the window does next
    // starts at the first character. A box not shown yet was never scrolled
    // (and a hidden one fits its text again when it shows).
    void scrollToTheStart() {
        if (!box_->isVisible() || box_->size().isEmpty() || box_->testAttribute(Qt::WA_PendingResizeEvent) ||
            box_->testAttribute(Qt::WA_PendingMoveEvent))
            return;
        QImage scratch(box_->size(), QImage::Format_ARGB32_Premultiplied);
        box_->render(&scratch, QPoint(), QRegion(), QWidget::RenderFlags());
    }

    QLineEdit* box_;
    QFont base_;
    QLabel* mark_ = nullptr;
    bool cut_ = false;
    int shownLength_ = 0;  // of a cut text, the characters left of the mark
    bool clickToCome_ = false;  // a click brought the focus to the cut box; its press is still to come
    bool finishedInFocus_ = false;  // the focus in the box, no key typed since it came or since Return
    int editCursor_ = -1;           // the cursor when it ended; -1 once a click moved it
};

}  // namespace

void fitBox(QLineEdit* box) {
    if (!box || box->findChild<QObject*>(QStringLiteral("kitBoxFitter"), Qt::FindDirectChildrenOnly)) return;
    new BoxFitter(box);
}

void refitBox(QLineEdit* box) {
    if (!box) return;
    if (auto* fitter = dynamic_cast<BoxFitter*>(
            box->findChild<QObject*>(QStringLiteral("kitBoxFitter"), Qt::FindDirectChildrenOnly)))
        fitter->refitUnlessEdited();
}

// ---------------------------------------------------------------- captions

namespace {

const char* const kWhole = "kitFitWhole";
const char* const kShown = "kitFitShown";

// A caption cut by an earlier fit still stands for its whole text.
QString wholeTextOf(const QLabel* label) {
    const QString text = label->text();
    if (label->property(kShown).toString() == text && !text.isEmpty()) return label->property(kWhole).toString();
    return text;
}

// The width QLabel gives its text in `font`: inside its frame and margins,
// less the indent on the side it is aligned to.
int textWidthOf(const QLabel* label, const QFont& font) {
    int indent = label->indent();
    if (indent < 0) indent = label->frameWidth() > 0 ? QFontMetrics(font).horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    if (!(label->alignment() & (Qt::AlignLeft | Qt::AlignRight))) indent = 0;
    return std::max(label->contentsRect().width() - 2 * label->margin() - indent, 1);
}

}  // namespace

void fitLabel(QLabel* label, qreal points) {
    if (!label) return;
    const QString text = wholeTextOf(label);
    QFont base = label->font();
    base.setPointSizeF(points);
    const FittedText fit = fitText(text, base, textWidthOf(label, base));
    label->setFont(fit.font);
    if (fit.whole) {
        if (!label->property(kShown).toString().isEmpty()) {
            label->setToolTip(QString());
            label->setProperty(kShown, QString());
            label->setProperty(kWhole, QString());
        }
        if (label->text() != text) label->setText(text);
        return;
    }
    label->setProperty(kWhole, text);
    label->setProperty(kShown, fit.shown);
    label->setText(fit.shown);
    label->setToolTip(text);
}

namespace {

// A type size in a caption's style sheet overrides every font set on the
// caption, a fitted one too: the size moves from the style sheet to the
// caption's font. True when the style sheet had one.
bool takeSizeFromStyleSheet(QLabel* label) {
    static const QRegularExpression size(QStringLiteral(R"(font-size\s*:\s*([0-9.]+)\s*(pt|px)\s*;?)"));
    const QString sheet = label->styleSheet();
    const QRegularExpressionMatch m = size.match(sheet);
    if (!m.hasMatch()) return false;
    QFont font = label->font();
    if (m.captured(2) == QLatin1String("pt"))
        font.setPointSizeF(m.captured(1).toDouble());
    else
        font.setPixelSize(std::max(qRound(m.captured(1).toDouble()), 1));
    label->setStyleSheet(QString(sheet).remove(m.capturedStart(), m.capturedLength()));
    label->setFont(font);
    return true;
}

}  // namespace

void setFittedText(QLabel* label, const QString& text) {
    if (!label) return;
    static const char* const kPoints = "kitFitPoints";
    QVariant points = label->property(kPoints);
    if (!points.isValid()) {
        // Never fitted yet: a text that fits the caption's own type is only written.
        label->ensurePolished();  // the type a style sheet gives it
        if (advance(label->font(), text) <= textWidthOf(label, label->font())) {
            if (label->text() != text) label->setText(text);
            return;
        }
        takeSizeFromStyleSheet(label);
        points = pointsOf(label->font());
        label->setProperty(kPoints, points);
    } else if (takeSizeFromStyleSheet(label)) {
        points = pointsOf(label->font());  // the caption's style sheet was set again
        label->setProperty(kPoints, points);
    } else if (wholeTextOf(label) == text) {
        return;  // fitted already
    }
    label->setText(text);
    fitLabel(label, points.toReal());
}

}  // namespace kit
