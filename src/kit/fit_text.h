// Texts that must never be shown partly (numbers above all): where a text
// does not fit the width it is given, its type shrinks until it does, down
// to a legible minimum; only below that is it cut, always with a visible
// "…", and the whole text goes into the tooltip. One rule for every grid
// cell, box and caption that holds such a text.
#pragma once

#include <QFont>
#include <QString>

class QAbstractItemView;
class QLabel;
class QLineEdit;

namespace kit {

// The smallest type (points) a text shrinks to before it is cut: 8 pixels
// on a 96 dpi screen, still legible for digits.
inline constexpr qreal kMinFitPoints = 6.0;
// The steps in which the type shrinks: one pixel on a 96 dpi screen.
inline constexpr qreal kFitStepPoints = 0.75;
// Widths (percent) to which the type at the minimum narrows, in turn, before
// a text is cut: figures stay as tall as the minimum allows.
inline constexpr int kFitStretches[] = {87, 75};
// The mark that ends a cut text.
inline const QChar kEllipsis(0x2026);

struct FittedText {
    QFont font;     // the type to show the text in
    QString shown;  // the whole text, or its beginning followed by "…"
    bool whole = true;
};

// Fits `text` into `width` pixels, starting from `font` (points or pixels).
// A text that fits keeps the font; otherwise the largest size from the
// font's own down to `minPoints` at which it fits; then the type at
// `minPoints` narrowed to each of kFitStretches; when none fits, the text is
// cut at `minPoints`, narrowed the most, to its longest beginning that fits
// with "…", cut between whole characters as the reader sees them (never
// inside a surrogate pair nor between a letter and its combining marks).
FittedText fitText(const QString& text, const QFont& font, int width, qreal minPoints = kMinFitPoints);

// Pixels a grid cell keeps between its edges and its text.
inline constexpr int kCellMargin = 2;

// Every cell of the view is drawn by the fit rule in its own column width,
// `margin` pixels in from each edge; a cut cell shows its whole text as its
// tooltip. Owned by the view; called again, it only takes the new margin.
void fitCellsOf(QAbstractItemView* view, int margin = kCellMargin);

// A text box whose text the user does not edit right now shows it by the fit
// rule: from its first character, in a smaller type when needed, and cut
// with "…" (its whole text in the tooltip) only below the minimum. An edit
// ends by Return (the focus stays) or by the focus leaving. The box shows its
// text in its own type for editing from the next key the user presses after
// it takes the focus or after Return (the cursor where it was left); a text
// cut with "…" is shown in its own type as soon as the box takes the focus;
// entered by a click, with the cursor at the character the user clicked as
// it was shown.
// Owned by the box; idempotent.
void fitBox(QLineEdit* box);
// Shows a fitted box's text by the rule again after an edit the program
// finished for it; a box the user is editing is left alone.
void refitBox(QLineEdit* box);

// A caption keeps the type of `points` when its text fits its width and
// shrinks by the fit rule when not (cut with "…" and a tooltip only below
// the minimum). Call again after the text or the width changes.
void fitLabel(QLabel* label, qreal points);

// Writes a text that must never show partly (a number above all) into a
// caption of fixed size: in the caption's own type (the type it had when
// first written this way) when the text fits, else by the fit rule. The same
// text written again changes nothing. A type size the caption's style sheet
// gives is moved to its font, where the rule can change it.
void setFittedText(QLabel* label, const QString& text);

}  // namespace kit
