// Saving a simulation's results table to its file in the data folder: one
// line per record row, made anew or appended to what the file holds.
#pragma once

#include <QString>
#include <span>

#include "cards/money.h"
#include "ev/text_grid.h"
#include "sim/results_table.h"

namespace screens {

// The time of day on the program's clock, as a results line records it.
vp::sim::TimeOfDay clockTimeOfDay();

// Writes record rows 1..records of the table to path, each as a results line
// (the coin value, the coins, the time and any further amounts after the
// cells), ended by CR LF. recreate: the file is made anew, whole, in place of
// the old one; otherwise the lines are appended (nothing is written when there
// are no records). False when path is empty or the file cannot be written; the
// file is then left as it was.
bool saveResultsRows(const QString& path, bool recreate, const vp::TextGrid& grid, int records,
                     vp::Money denomination, std::int64_t coins, vp::sim::TimeOfDay time,
                     std::span<const vp::Money> after = {});

}  // namespace screens
