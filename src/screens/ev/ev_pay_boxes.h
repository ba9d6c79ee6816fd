// The pay boxes of the expected-value table screens: ten pays in coins (the
// nine categories per coin and the royal flush per coin at the maximum bet),
// the five-coin and tax options, and the pay table and captions built from
// them. Plain C++; the screens feed it the box texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cards/card.h"
#include "cards/money.h"
#include "ev/engine.h"

namespace screens {

// Box 0..8: pay per coin of category k (royal flush .. jacks or better);
// box 9: the royal flush per coin at the maximum bet.
constexpr int kPayBoxCount = 10;
constexpr int kRoyalMaxBetBox = 9;
// The pay of each box before the user types one: the game's own pay table.
constexpr int defaultPay(int box) {
    return box == kRoyalMaxBetBox ? vp::kRoyalPayFiveCoins : vp::kPayPerCoin[static_cast<std::size_t>(box)];
}
// The default pay as its box shows it ("250", "800").
std::string defaultPayText(int box);
// Heading of each category box.
inline constexpr std::array<std::string_view, 9> kPayHeadings = {
    "ＲＦ", "ＳＦ", "４Ｋ", "ＦＨ", "ＦＬ", "ＳＲ", "３Ｋ", "２Ｐ", "ＪＢ"};

// Reads a pay as typed, by the one rule of every pay box
// (vp::PayPerCoin::parse): a finite decimal from 0 to 1,000,000 per coin
// with at most four decimals ("9", "2.5", ".5"); anything else ("-2",
// "1e3", "abc", "") gives nothing.
std::optional<double> readPay(std::string_view text);

class PayEntry {
public:
    PayEntry();

    // A box's edit is finished: a text that reads as a pay replaces the
    // box's value (true); any other text leaves the last pay of that box in
    // force (false).
    bool setText(int box, std::string_view text);
    void setPay(int box, vp::PayPerCoin pay);
    double value(int box) const { return pay(box).toDouble(); }
    vp::PayPerCoin pay(int box) const { return values_[static_cast<std::size_t>(box)]; }

    bool fiveCoins = true;  // "5倍計算"
    bool taxed = false;     // "３０％税金を計算に反映" (only with five coins)

    // The pay table by pay slot; slots 4 and 8 stay 0.
    vp::PayTable payTable() const;
    // The pay in force of category k (0..8) and its caption.
    double categoryPay(int k) const;
    std::string caption(int k) const;

private:
    std::array<vp::PayPerCoin, kPayBoxCount> values_{};
};

}  // namespace screens
