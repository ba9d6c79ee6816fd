// The results tables of the expected-value simulation (one per method) and
// the lines of its files, in the forms of the simulations' results tables
// (sim/results_table.h) with these differences: the first header names the
// method, the columns are a little wider, the grid spans the screen's width,
// and the table is built hidden, without scroll bars. Every amount is exact.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/money.h"
#include "cards/stake.h"
#include "ev/text_grid.h"
#include "sim/results_table.h"
#include "sim/evsim_run.h"

namespace vp::sim {

inline constexpr std::string_view kEvSimTableHeaderBestEv = "期待値回数";
inline constexpr std::string_view kEvSimTableHeaderChart = "戦略回数";

// What the table prices its counts with: the stake and the tax box the run
// played at (every hour of a run plays at the same).
struct EvSimTableSettings {
    std::string_view firstHeader = kEvSimTableHeaderBestEv;
    Stake stake{Money::units(1), 1};
    bool taxTicked = false;
};

// Fills the grid anew (hidden, no scroll bars). A run that closed no hour
// gives the header and three summary rows of zeros.
void buildEvSimResultsTable(TextGrid& grid, const std::vector<EvSimHour>& hours, const EvSimTableSettings& settings);

// The layout of the two tables.
sim::ResultsLayout evSimResultsLayout(std::string_view firstHeader);

// One line of "souicard001.csv" (without CR LF): the hand number, its dealt
// and replacement cards, the two result codes, all in quotes, and the time.
std::string differingHandCsvLine(std::int64_t hand, std::string_view dealt, std::string_view replacements,
                                 std::string_view bestEvCode, std::string_view chartCode, sim::TimeOfDay time);

// Cards as the lists show them: five labels separated by one space
// ("Ac 9h Td 2s Kc"); first = 0 for the dealt cards, 5 for the replacements.
std::string cardLabelsText(const TenCards& cards, int first);

}  // namespace vp::sim
