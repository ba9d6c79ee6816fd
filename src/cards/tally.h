// The tally of a hold: the snapshot of held and drawn cards, rank and suit
// counts and rank codes that the outcome counters and charts read.
#pragma once

#include <array>
#include <cstdint>

#include "cards/card.h"

namespace vp {

// HoldMask: card 1 (hand[0]) is 16 down to card 5 (hand[4]) is 1.
constexpr int holdBitOf(int position /*0..4*/) { return 16 >> position; }
constexpr bool isHeld(int holdMask, int position /*0..4*/) { return (holdMask & holdBitOf(position)) != 0; }

// Code of the rank multiplicities of a set of cards. Not ordered by
// strength: the high pair (jacks, queens, kings or aces) comes after the
// full house.
enum class RankPattern : std::int8_t {
    None = 0,       // all ranks different, or no cards
    LowPair = 1,    // exactly one pair, of 2 to 10
    TwoPair = 2,
    Trips = 3,      // three of a kind and no pair
    FullHouse = 4,
    HighPair = 5,   // exactly one pair, of J, Q, K or A
    Quads = 6,
};
// From rank counts indexed 1..13 (index 0 unused).
RankPattern rankPatternOf(const std::array<int, 14>& rankCounts);

// A card of the tally; an empty record is (0, 0, 0).
struct CardRecord {
    int rank = 0;      // 1..13
    int suitCode = 0;  // 100..400
    int position = 0;  // 1..5
    friend bool operator==(const CardRecord&, const CardRecord&) = default;
};

struct HoldTally {
    int heldCount = 0;
    int drawCount = 0;
    // Held and drawn cards by rank ascending (ace first), equal ranks in
    // position order; empty records last.
    std::array<CardRecord, 5> held{};
    std::array<CardRecord, 5> discarded{};
    // Indexed by rank 1..13 (index 0 unused).
    std::array<int, 14> dealtRankCounts{};      // among the five dealt cards
    std::array<int, 14> heldRankCounts{};
    std::array<int, 14> remainingRankCounts{};  // among the 47 unseen cards
    // Indexed by suit code / 100: 1 clubs, 2 diamonds, 3 hearts, 4 spades (index 0 unused).
    std::array<int, 5> dealtSuitCounts{};
    std::array<int, 5> heldSuitCounts{};
    std::array<int, 5> remainingSuitCounts{};
    int lowestHeldRank = 0;   // 0 when nothing is held; the ace counts 1
    int highestHeldRank = 0;
    int heldRankSpan = 0;     // highest - lowest
    bool heldMixedSuits = false;  // held cards of two or more suits
    RankPattern heldRankPattern = RankPattern::None;
    RankPattern dealtRankPattern = RankPattern::None;  // code of the five dealt cards
};

// The tally of one hold of a dealt hand (held rank code of the held cards).
HoldTally tallyHold(const Hand& hand, int holdMask);
// The deal's tally: the same for the hold given, but with the held rank code
// set to the code of the whole dealt hand, as it stands after a deal until
// the next hold tally.
HoldTally tallyDeal(const Hand& hand, int holdMask);

}  // namespace vp
