#include "strategy/chart.h"

#include "cards/autohold.h"

namespace vp {

namespace {

constexpr std::array<std::string_view, kStrategyRowCount> kCaptions = {
    "ロイヤルフラッシュ",
    "ストレートフラッシュ",
    "フォーカード",
    "フルハウス",
    "後1枚でRF",
    "フラッシュ",
    "ストレート",
    "スリーカード",
    "後1枚でSF",
    "ツーペア",
    "ハイペア",
    "後2枚でRF",
    "後1枚でフラッシュ",
    "ローペア",
    "後1枚でST(両面）",
    "同じ柄のハイカード",
    "後2枚でSF",
    "特殊なST",
    "違う柄のハイカード",
    "同じ柄の10とJQK",
    "1枚のハイカード",
    "上記以外",
};

constexpr bool isRoyalRank(int r) { return r == 1 || r >= 10; }
constexpr bool isHighCard(int r) { return r == 1 || r >= 11; }

// The five choices of four sorted places, in the order the four-card rows try them.
constexpr int kFourCardSets[5][4] = {
    {0, 1, 2, 3}, {0, 1, 2, 4}, {0, 1, 3, 4}, {0, 2, 3, 4}, {1, 2, 3, 4},
};

// The four-card subsets of the royal ranks, in ascending rank order.
constexpr int kRoyalFours[5][4] = {
    {10, 11, 12, 13}, {1, 10, 11, 12}, {1, 10, 11, 13}, {1, 10, 12, 13}, {1, 11, 12, 13},
};

// Rank triples of three to a royal flush, in the order they are tried.
constexpr int kRoyalTriples[10][3] = {
    {1, 10, 11}, {1, 10, 12}, {1, 10, 13}, {1, 11, 12}, {1, 11, 13},
    {1, 12, 13}, {10, 11, 12}, {10, 11, 13}, {10, 12, 13}, {11, 12, 13},
};

// Triples of sorted places tried for three to a straight flush.
constexpr int kPlaceTriples[10][3] = {
    {0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {1, 2, 3}, {1, 2, 4},
    {1, 3, 4}, {2, 3, 4}, {0, 2, 3}, {0, 2, 4}, {0, 3, 4},
};

// The dealt hand as the chart reads it: by display position and by sorted place.
struct ChartView {
    Hand hand{};                     // by display position
    std::array<int, 5> r{};          // sorted ranks
    std::array<int, 5> s{};          // suit code of each sorted card
    std::array<int, 5> bit{};        // HoldMask bit of each sorted card
    int maxSuitCount = 0;            // cards in the longest suit
    int longSuitCode = 0;            // suit code of a suit with four or more cards
};

ChartView makeView(const Hand& hand, const SortedHand& sorted) {
    ChartView v;
    v.hand = hand;
    int suitCounts[4] = {};
    for (CardNumber c : hand) ++suitCounts[suitOf(c)];
    for (int suit = 0; suit < 4; ++suit) {
        if (suitCounts[suit] > v.maxSuitCount) v.maxSuitCount = suitCounts[suit];
        if (suitCounts[suit] >= 4) v.longSuitCode = 100 * (suit + 1);
    }
    for (int k = 0; k < 5; ++k) {
        v.r[k] = sorted.ranks[k];
        v.s[k] = sorted.suitCodes[k];
        v.bit[k] = positionBit(sorted.positions[k]);
    }
    return v;
}

// Every card whose rank, or suit, another card of the hand shares.
int matchingRanksMask(const ChartView& v) { return sharedRankMask(v.hand); }
int matchingSuitsMask(const ChartView& v) { return sameSuitMarkerMask(v.hand); }

constexpr int kAllCards = 31;

StrategyChartMatch held(StrategyCategory c, int mask) { return {c, mask, 0}; }

bool isBroadwayStraight(const ChartView& v) {
    return v.r[0] == 1 && v.r[1] == 10 && v.r[2] == 11 && v.r[3] == 12 && v.r[4] == 13;
}

bool isRunOfFive(const ChartView& v) {
    for (int k = 1; k < 5; ++k)
        if (v.r[k] != v.r[0] + k) return false;
    return true;
}

// FourToRoyal: four cards of one suit whose ranks are four of A, 10, J, Q, K.
bool hasFourToRoyal(const ChartView& v) {
    if (v.maxSuitCount < 4) return false;
    if (isBroadwayStraight(v)) return true;
    for (const auto& set : kFourCardSets) {
        const int suit = v.s[set[0]];
        if (v.s[set[1]] != suit || v.s[set[2]] != suit || v.s[set[3]] != suit) continue;
        for (const auto& royal : kRoyalFours) {
            if (v.r[set[0]] == royal[0] && v.r[set[1]] == royal[1] && v.r[set[2]] == royal[2] &&
                v.r[set[3]] == royal[3])
                return true;
        }
    }
    return false;
}

// The cards of the four-royal suit: the royal ranks are kept, any other card
// of that suit (the fifth card of a made flush) is let go.
StrategyChartMatch fourToRoyalHold(const ChartView& v) {
    StrategyChartMatch m{StrategyCategory::FourToRoyal, 0, 0};
    for (int k = 0; k < 5; ++k) {
        if (v.s[k] != v.longSuitCode) continue;
        (isRoyalRank(v.r[k]) ? m.holdMask : m.releaseMask) |= v.bit[k];
    }
    return m;
}

// FourToStraightFlush: four cards of one suit within five ranks, ace low.
int fourToStraightFlush(const ChartView& v) {
    if (v.maxSuitCount < 4) return 0;
    for (const auto& set : kFourCardSets) {
        const int a = set[0], b = set[1], c = set[2], d = set[3];
        const int suit = v.s[a], low = v.r[a];
        if (v.s[b] != suit || v.s[c] != suit || v.s[d] != suit) continue;
        const int db = v.r[b] - low, dc = v.r[c] - low, dd = v.r[d] - low;
        if ((db == 1 || db == 2) && (dc == 2 || dc == 3) && (dd == 3 || dd == 4))
            return v.bit[a] | v.bit[b] | v.bit[c] | v.bit[d];
    }
    return 0;
}

// ThreeToRoyal: three cards of one suit whose ranks are one of the royal
// triples. Every card of the triple's lowest rank is tried as its first card,
// so the dealt order of a pair of tens does not matter.
int threeToRoyal(const ChartView& v) {
    if (v.maxSuitCount < 3) return 0;
    for (const auto& triple : kRoyalTriples) {
        for (int t = 0; t < 3; ++t) {
            if (v.r[t] != triple[0]) continue;
            int i = t + 1;
            while (i < 4 && !(v.r[i] == triple[1] && v.s[i] == v.s[t])) ++i;
            if (i >= 4) continue;
            int k = i + 1;
            while (k < 5 && !(v.r[k] == triple[2] && v.s[k] == v.s[t])) ++k;
            if (k >= 5) continue;
            return v.bit[t] | v.bit[i] | v.bit[k];
        }
    }
    return 0;
}

// OpenFourStraight: four consecutive ranks, the ace only low and never at the
// bottom of the run (A-2-3-4 and J-Q-K-A do not count).
int openFourStraight(const ChartView& v) {
    const auto& r = v.r;
    const bool low = r[1] == r[0] + 1 && r[2] == r[0] + 2 && r[3] == r[0] + 3 && r[0] != 1;
    const bool high = r[2] == r[1] + 1 && r[3] == r[1] + 2 && r[4] == r[1] + 3 && r[1] != 1;
    if (!low && !high) return 0;
    if (r[1] == r[0] + 1) return v.bit[0] | v.bit[1] | v.bit[2] | v.bit[3];
    return v.bit[1] | v.bit[2] | v.bit[3] | v.bit[4];
}

// SuitedHighCards: an ace with a J, Q or K of its suit, else a jack with a Q
// or K of its suit, else a queen with the king of its suit; lowest first.
int suitedHighCards(const ChartView& v) {
    for (int t = 0; t < 4; ++t) {
        int minPartner;
        switch (v.r[t]) {
            case 1: minPartner = 11; break;
            case 11: minPartner = 12; break;
            case 12: minPartner = 13; break;
            default: continue;
        }
        for (int j = t + 1; j < 5; ++j)
            if (v.s[j] == v.s[t] && v.r[j] >= minPartner) return v.bit[t] | v.bit[j];
    }
    return 0;
}

// ThreeToStraightFlush: three cards of one suit within five ranks, ace low.
int threeToStraightFlush(const ChartView& v) {
    if (v.maxSuitCount < 3) return 0;
    for (const auto& triple : kPlaceTriples) {
        const int a = triple[0], b = triple[1], c = triple[2];
        const int db = v.r[b] - v.r[a], dc = v.r[c] - v.r[a];
        if (v.s[b] == v.s[a] && db >= 1 && db <= 3 && v.s[c] == v.s[a] && dc >= 2 && dc <= 4)
            return v.bit[a] | v.bit[b] | v.bit[c];
    }
    return 0;
}

// SpecialStraightDraw: exactly four of 10, J, Q, K, A; else 9, J, Q, K with a
// lower fifth card.
int specialStraightDraw(const ChartView& v) {
    int broadway = 0, broadwayMask = 0;
    for (int k = 0; k < 5; ++k) {
        if (isRoyalRank(v.r[k])) {
            ++broadway;
            broadwayMask |= v.bit[k];
        }
    }
    if (broadway == 4) return broadwayMask;
    if (v.r[1] == 9 && v.r[2] == 11 && v.r[3] == 12 && v.r[4] == 13)
        return v.bit[1] | v.bit[2] | v.bit[3] | v.bit[4];
    return 0;
}

// UnsuitedHighCards: with three high cards the two lowest of J, Q, K (never
// the ace); with two, both.
int unsuitedHighCards(const ChartView& v, int highCount) {
    int mask = 0;
    if (highCount == 3) {
        int taken = 0;
        for (int k = 0; k < 5 && taken < 2; ++k) {
            if (v.r[k] >= 11) {
                mask |= v.bit[k];
                ++taken;
            }
        }
    } else if (highCount == 2) {
        for (int k = 0; k < 5; ++k)
            if (isHighCard(v.r[k])) mask |= v.bit[k];
    }
    return mask;
}

// SuitedTenAndFace: a ten with a later J, Q or K of its suit (never an ace).
int suitedTenAndFace(const ChartView& v) {
    for (int t = 0; t < 4; ++t) {
        if (v.r[t] != 10) continue;
        for (int j = t + 1; j < 5; ++j)
            if (v.s[j] == v.s[t] && v.r[j] >= 11) return v.bit[t] | v.bit[j];
    }
    return 0;
}

}  // namespace

std::string_view strategyCaption(StrategyCategory c) { return kCaptions[rowOf(c)]; }

StrategyChartMatch matchStrategyChart(const Hand& hand, const SortedHand& sorted) {
    using C = StrategyCategory;
    const ChartView v = makeView(hand, sorted);
    const auto& r = v.r;
    const bool flush = v.maxSuitCount == 5;

    // Made hands and four-card draws.
    if (flush && isBroadwayStraight(v)) return held(C::RoyalFlush, kAllCards);
    if (flush && isRunOfFive(v)) return held(C::StraightFlush, kAllCards);
    if ((r[0] == r[1] && r[1] == r[2] && r[2] == r[3]) || (r[1] == r[2] && r[2] == r[3] && r[3] == r[4]))
        return held(C::FourOfAKind, matchingRanksMask(v));
    if ((r[0] == r[1] && r[1] == r[2] && r[3] == r[4]) || (r[0] == r[1] && r[2] == r[3] && r[3] == r[4]))
        return held(C::FullHouse, matchingRanksMask(v));
    if (hasFourToRoyal(v)) return fourToRoyalHold(v);
    if (flush) return held(C::Flush, kAllCards);
    if (isBroadwayStraight(v) || isRunOfFive(v)) return held(C::Straight, kAllCards);
    if ((r[0] == r[1] && r[1] == r[2]) || (r[1] == r[2] && r[2] == r[3]) || (r[2] == r[3] && r[3] == r[4]))
        return held(C::ThreeOfAKind, matchingRanksMask(v));
    if (const int m = fourToStraightFlush(v)) return held(C::FourToStraightFlush, m);

    // Pairs and three to a royal.
    if ((r[0] == r[1] && r[2] == r[3]) || (r[0] == r[1] && r[3] == r[4]) || (r[1] == r[2] && r[3] == r[4]))
        return held(C::TwoPair, matchingRanksMask(v));
    int pairRank = 0;
    for (int k = 0; k < 4; ++k)
        if (r[k] == r[k + 1]) pairRank = r[k];
    if (pairRank != 0 && isHighCard(pairRank)) return held(C::HighPair, matchingRanksMask(v));
    if (const int m = threeToRoyal(v)) return held(C::ThreeToRoyal, m);

    // Flush and straight draws, low pairs and high cards.
    if (v.maxSuitCount == 4) return held(C::FourToFlush, matchingSuitsMask(v));
    if (pairRank != 0) return held(C::LowPair, matchingRanksMask(v));
    if (const int m = openFourStraight(v)) return held(C::OpenFourStraight, m);
    if (const int m = suitedHighCards(v)) return held(C::SuitedHighCards, m);
    if (const int m = threeToStraightFlush(v)) return held(C::ThreeToStraightFlush, m);
    if (const int m = specialStraightDraw(v)) return held(C::SpecialStraightDraw, m);
    int highCount = 0, highMask = 0;
    for (int k = 0; k < 5; ++k) {
        if (isHighCard(r[k])) {
            ++highCount;
            highMask |= v.bit[k];
        }
    }
    if (const int m = unsuitedHighCards(v, highCount)) return held(C::UnsuitedHighCards, m);
    if (const int m = suitedTenAndFace(v)) return held(C::SuitedTenAndFace, m);
    if (highCount == 1) return held(C::OneHighCard, highMask);
    return held(C::NoneOfTheAbove, 0);
}

StrategyChartMatch matchStrategyChart(const Hand& hand) {
    return matchStrategyChart(hand, sortHandRanks(hand));
}

}  // namespace vp
