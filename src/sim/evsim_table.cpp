/*
 * Turns the hours of an expected-value run into records for the shared results table, and forms
 * the text lines of its files. Each hour becomes one record, its counts priced at the single stake
 * in the settings, and buildResultsTable lays the records out with the layout made here. The file
 * line and the card text are built apart from that, from their arguments alone.
 */
#include "sim/evsim_table.h"

#include "cards/decode.h"

namespace vp::sim {

sim::ResultsLayout evSimResultsLayout(std::string_view firstHeader) {
    sim::ResultsLayout layout;
    layout.firstHeader = std::string(firstHeader);
    layout.widths = {1050, 500, 820, 820, 820, 690, 690, 720, 730, 730, 730, 850, 850, 850, 720};
    layout.gridWidth = 12210;
    layout.gridHeight = 4400;
    return layout;
}

void buildEvSimResultsTable(TextGrid& grid, const std::vector<EvSimHour>& hours, const EvSimTableSettings& settings) {
    std::vector<sim::ResultsRecord> records;
    records.reserve(hours.size());
    for (const EvSimHour& hour : hours) {
        sim::ResultsRecord r;
        r.hands = hour.handCount;
        r.wallet = hour.net;
        r.highest = Money::units(hour.highestNet);
        r.lowest = Money::units(hour.lowestNet);
        // Categories royal flush .. nothing are the columns RF .. NOT.
        for (std::size_t k = 0; k < r.results.size(); ++k) r.results[k] = hour.counts[k];
        // Every hand of the run is played at its stake: the hour's money is
        // its hands' at that stake.
        for (std::size_t c = 0; c < hour.counts.size(); ++c)
            r.money.addHands(settings.stake, settings.taxTicked, static_cast<HandCategory>(c), hour.counts[c]);
        records.push_back(r);
    }
    // Even an hour's zero counts go through addHands, which sets lastStake, so the money row's
    // label is settings.stake with or without hours.
    sim::buildResultsTable(grid, records, settings.stake, evSimResultsLayout(settings.firstHeader));
    grid.setVisible(false);
    grid.setScrollBars(TextGrid::None);
}

std::string differingHandCsvLine(std::int64_t hand, std::string_view dealt, std::string_view replacements,
                                 std::string_view bestEvCode, std::string_view chartCode, sim::TimeOfDay time) {
    // Held in a local because the item list below keeps only a view of it.
    const std::string number = sim::numberItem(hand);
    std::string line;
    for (std::string_view item : {std::string_view(number), dealt, replacements, bestEvCode, chartCode}) {
        line += sim::stringItem(item);
        line += ',';
    }
    line += sim::timeItem(time);
    return line;
}

std::string cardLabelsText(const TenCards& cards, int first) {
    std::string text;
    // Reads five cards from index first, so 5 reads indexes 5 to 9.
    for (int k = first; k < first + 5; ++k) {
        if (k > first) text += ' ';
        text += cardLabelOf(cards[static_cast<std::size_t>(k)]);
    }
    return text;
}

}  // namespace vp::sim
