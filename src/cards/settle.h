// Settling a final hand: score it for the stake of its deal, credit the
// player's statistics, and count it in the per-row tallies that the total
// training and the simulations show (rows of the 22-row strategy table:
// the made hand's row, 21 for nothing).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "cards/money.h"
#include "cards/player_stats.h"
#include "cards/score.h"
#include "cards/stake.h"

namespace vp {

// Final hands counted by row, and the money actually credited to each row
// (the sum of the payouts, each at the stake of its own deal).
struct RowTally {
    std::array<std::int64_t, kStrategyRowCount> count{};
    std::array<Money, kStrategyRowCount> won{};

    void add(const FinalScore& score) {
        const auto row = static_cast<std::size_t>(score.countRow());
        ++count[row];
        won[row] += score.payout;
    }
    void clear() { *this = RowTally{}; }
    std::int64_t hands() const;
    Money totalWon() const;
};

// What one hand of a deal is credited: the payout against the deal's stake
// shared by the deal's hands. A one-hand deal: stake x pay per coin; the
// ten-hand deal of the multi-hand screen: one tenth of what the hand scores
// against the ten-hand stake (the one-hand stake x pay per coin), exactly.
Money creditPerHand(HandCategory category, const Stake& dealStake);

// Scores the final hand at the stake of its deal, settles the player with
// the hand's credit (creditPerHand; the score's payout is that credit) and,
// when given, counts the hand and its credit in the tally.
FinalScore settleHand(const Hand& finalHand, const Stake& dealStake, PlayerStats& player,
                      RowTally* tally = nullptr);

// The result line of a settled hand: its text ("Royal Flush" ...
// "NOTHING!!") and the colour of its text.
enum class ResultColour { Yellow, White, Red, Black };
struct Rgb {
    int red = 0, green = 0, blue = 0;
    constexpr bool operator==(const Rgb&) const = default;
};
// Yellow 255,255,0; white 255,255,255; red 255,0,0; black 0,0,0.
Rgb rgbOf(ResultColour colour);

// How a result label colours its text:
//   Fixed               keeps its yellow whatever the hand (the practical
//                       screen; the player's label of the expected-value match);
//   NothingWhite        yellow for a paying hand, white for "NOTHING!!" (the
//                       multi-hand, total, match and simulation screens);
//   TeacherRedOrBlack   red for a paying hand, black for "NOTHING!!" (the
//                       expected-value teacher's label of the expected-value match).
enum class ResultStyle { Fixed, NothingWhite, TeacherRedOrBlack };
struct ResultLine {
    std::string_view text;
    ResultColour colour = ResultColour::Yellow;
};
ResultLine resultLineOf(HandCategory category, ResultStyle style);

}  // namespace vp
