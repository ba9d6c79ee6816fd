#include "sim/evsim_table.h"

#include <array>
#include <cstdio>

#include "cards/decode.h"
#include "cards/numfmt.h"
#include "cards/score.h"

namespace vp {
namespace {

constexpr std::array<const char*, 15> kHeaders = {"", "時間", "最終額", "最高額", "最低額", "RF", "SF", "4K",
                                                  "FH", "FL", "SR", "3K", "2P", "JB", "NOT"};
constexpr int kCountColumn = 5;  // columns 5..14: categories royal flush .. nothing

std::string whole(std::int64_t v) { return std::to_string(v); }
std::string grouped(std::int64_t v) { return formatScaled(v, 0, "##,##0"); }

std::string timeText(TimeOfDay t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02d:%02d:%02d#", t.hour, t.minute, t.second);
    return buf;
}

void appendQuoted(std::string& line, std::string_view text) {
    line += '"';
    line += text;
    line += '"';
}

}  // namespace

void buildEvSimResultsTable(TextGrid& grid, const std::vector<EvSimHour>& hours, const EvSimTableSettings& settings) {
    const int n = static_cast<int>(hours.size());
    grid.setVisible(false);
    grid.setScrollBars(TextGrid::None);
    grid.setCols(15);
    grid.setRows(n + 4);
    grid.setColWidth(-1, 720);
    grid.setColWidth(0, 1050);
    grid.setColWidth(1, 500);
    for (int c = 2; c <= 4; ++c) grid.setColWidth(c, 820);
    for (int c = 5; c <= 6; ++c) grid.setColWidth(c, 690);
    grid.setColWidth(7, 720);
    for (int c = 8; c <= 10; ++c) grid.setColWidth(c, 730);
    for (int c = 11; c <= 13; ++c) grid.setColWidth(c, 850);
    grid.setColAlignment(-1, TextGrid::General);
    for (int c = 5; c <= 14; ++c) grid.setColAlignment(c, TextGrid::RightCenter);
    grid.clear();

    grid.setTextMatrix(0, 0, std::string(settings.firstHeader));
    for (int c = 1; c < 15; ++c) grid.setTextMatrix(0, c, kHeaders[static_cast<std::size_t>(c)]);

    Money netSum;
    std::int64_t highestSum = 0, lowestSum = 0;
    std::array<std::int64_t, kCategoryCount> totals{};
    for (int h = 1; h <= n; ++h) {
        const EvSimHour& hour = hours[static_cast<std::size_t>(h - 1)];
        grid.setTextMatrix(h, 0, whole(hour.handCount));
        grid.setTextMatrix(h, 1, whole(h));
        grid.setTextMatrix(h, 2, hour.net.text());
        grid.setTextMatrix(h, 3, whole(hour.highestNet));
        grid.setTextMatrix(h, 4, whole(hour.lowestNet));
        for (int k = 0; k < kCategoryCount; ++k) {
            grid.setTextMatrix(h, kCountColumn + k, whole(hour.counts[static_cast<std::size_t>(k)]));
            totals[static_cast<std::size_t>(k)] += hour.counts[static_cast<std::size_t>(k)];
        }
        netSum += hour.net;
        highestSum += hour.highestNet;
        lowestSum += hour.lowestNet;
    }
    const std::int64_t hands = n > 0 ? hours.back().handCount : 0;

    const int totalsRow = n + 1, moneyRow = n + 2, dollarRow = n + 3;
    grid.setTextMatrix(totalsRow, 0, "合計");
    grid.setTextMatrix(totalsRow, 2, netSum.text());
    grid.setTextMatrix(totalsRow, 3, whole(highestSum));
    grid.setTextMatrix(totalsRow, 4, whole(lowestSum));
    for (int k = 0; k < kCategoryCount; ++k) grid.setTextMatrix(totalsRow, kCountColumn + k, whole(totals[static_cast<std::size_t>(k)]));

    // Fixed 9/6 pays for the stake, the five-coin royal taxed with the box.
    const MoneyPayTable pays = payTableFor(settings.stake, settings.taxTicked);
    const int royalPerCoin = royalPayPerCoin(settings.stake.isMaxBet(), settings.taxTicked);
    grid.setTextMatrix(moneyRow, 0, settings.denominationText + settings.coinsText);
    grid.setTextMatrix(dollarRow, 0, "$換算");
    for (int c = 2; c < 15; ++c) grid.setTextMatrix(dollarRow, c, "0");
    Money paid;
    std::int64_t paidInStakes = 0;
    for (int k = 0; k < kCategoryCount - 1; ++k) {
        const HandCategory category = static_cast<HandCategory>(k);
        const std::int64_t count = totals[static_cast<std::size_t>(k)];
        const Money money = pays[static_cast<std::size_t>(paySlotOf(category))] * count;
        const std::int64_t perStake = count * (k == 0 ? royalPerCoin : kPayPerCoin[static_cast<std::size_t>(k)]);
        grid.setTextMatrix(moneyRow, kCountColumn + k, money.format("##,##0"));
        grid.setTextMatrix(dollarRow, kCountColumn + k, grouped(perStake));
        paid += money;
        paidInStakes += perStake;
    }
    grid.setTextMatrix(moneyRow, 14, "0");
    grid.setTextMatrix(moneyRow, 3, paid.text());
    grid.setTextMatrix(moneyRow, 2, (settings.stake.amount() * hands).text());
    grid.setTextMatrix(dollarRow, 14, "0");
    grid.setTextMatrix(dollarRow, 3, whole(paidInStakes));
    grid.setTextMatrix(dollarRow, 2, whole(hands));
}

std::string evSimResultsCsvLine(const TextGrid& grid, int row, Money denomination, int coins, TimeOfDay time) {
    std::string line;
    for (int c = 0; c < 15; ++c) {
        appendQuoted(line, grid.textMatrix(row, c));
        line += ',';
    }
    line += denomination.text();
    line += ',';
    line += whole(coins);
    line += ',';
    line += timeText(time);
    return line;
}

std::string differingHandCsvLine(std::int64_t hand, std::string_view dealt, std::string_view replacements,
                                 std::string_view bestEvCode, std::string_view chartCode, TimeOfDay time) {
    const std::string number = whole(hand);
    std::string line;
    for (std::string_view item : {std::string_view(number), dealt, replacements, bestEvCode, chartCode}) {
        appendQuoted(line, item);
        line += ',';
    }
    line += timeText(time);
    return line;
}

std::string cardLabelsText(const TenCards& cards, int first) {
    std::string text;
    for (int k = first; k < first + 5; ++k) {
        if (k > first) text += ' ';
        text += cardLabelOf(cards[static_cast<std::size_t>(k)]);
    }
    return text;
}

}  // namespace vp
