// A pay box: a text box holding a pay per coin. Its text is read when an
// edit is finished, never keystroke by keystroke; a text that is not a pay
// (see vp::PayPerCoin::parse: a finite decimal from 0 to 1,000,000 with at
// most four decimals) is replaced by the box's last valid pay, so the box,
// the captions and the tables built from it always agree.
#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>

#include "cards/money.h"
#include "kit/last_valid_edit.h"

namespace screens {

// The pay of a box text, or nothing.
std::optional<vp::PayPerCoin> payOfText(const QString& text);

// Makes `box` a pay box; its current text must be a pay. `onPay` runs with
// each new pay the user finishes typing (not for a refused text, nor for
// writePayText).
kit::LastValidEdit* makePayBox(QLineEdit* box, std::function<void(vp::PayPerCoin)> onPay);

// The program writes a pay into a pay box: shown and kept as its last
// valid pay.
void writePayText(QLineEdit* box, const QString& text);

}  // namespace screens
