// Exact draw counts for the 32 holds of a dealt hand.
//
// Method. For a set T of cards, let N(T) be the number of five-card hands of
// the full deck that contain T, split by final category. The draws of a hold
// are the five-card hands that contain the held cards and none of the
// discarded ones, so by inclusion and exclusion over the discarded cards
//
//     count(held H) = sum over H <= T <= hand of (-1)^(|T| - |H|) N(T),
//
// which for all 32 holds at once is a subset transform over the five cards
// (80 vector subtractions). N(T) depends only on the rank multiset of T and on
// whether T is of one suit, so it comes from small tables built once from
// closed-form counts over the 6,175 rank multisets of a five-card hand; no draw
// is ever listed.
#include "ev/engine.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace vp {
namespace {

// The nine counts of a card set travel packed into four 32-bit lanes, so that
// one 128-bit subtraction works on all of them. Every value the method ever
// forms is a true count of some set of five-card hands, never negative and at
// most the count over the whole deck (royal 4, straight flush 36, four of a
// kind 624, full house 3,744, flush 5,108, straight 10,200, three of a kind
// 54,912, two pair 123,552, jacks or better 337,920), so each field keeps to
// its bits and no subtraction borrows across fields.
typedef std::uint32_t Packed __attribute__((vector_size(16)));

struct Field {
    int lane, shift, bits;
};
// By outcome slot: royal, straight flush, four of a kind, full house, flush,
// straight, three of a kind, two pair, jacks or better.
constexpr Field kFields[9] = {
    {2, 0, 3}, {3, 0, 6}, {3, 6, 10}, {2, 3, 12}, {0, 0, 13},
    {1, 0, 14}, {2, 16, 16}, {1, 14, 17}, {0, 13, 19},
};

constexpr int kNothing = 9;  // category index of a hand that pays nothing

constexpr int binom(int n, int k) {
    if (k < 0 || n < k) return 0;
    long long r = 1;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return static_cast<int>(r);
}

// Index of a rank multiset of size m (ranks 0..12 ascending r_0 <= ... ) in the
// combinatorial number system: sum of C(r_j + j, j + 1). Dense in
// 0 .. C(12 + m, m) - 1.
constexpr int multisetCount(int m) { return binom(12 + m, m); }

// Rank index 0..12 of a card: ace 0, two 1, ..., king 12.
constexpr int rankIndex(CardNumber c) { return rankOf(c) - 1; }

constexpr bool isHighRankIndex(int r) { return r == 0 || r >= 10; }

struct Tables {
    // Entries of N(T) for |T| = 0..4, two per multiset (unsuited, suited),
    // starting at offset[m].
    std::vector<Packed> entries;
    int offset[6] = {};
    // step[j][r]: what adding a card of rank index r as the (j+1)-th smallest
    // card adds to the running entry index (size j -> size j + 1).
    int step[4][13] = {};
    // Category of a five-card hand by its rank multiset index, unsuited and
    // suited.
    std::vector<std::uint8_t> fiveCategory;
    int fiveKey[5][13] = {};

    Tables() {
        int total = 0;
        for (int m = 0; m <= 4; ++m) {
            offset[m] = total;
            total += 2 * multisetCount(m);
        }
        offset[5] = total;
        entries.assign(static_cast<std::size_t>(total), Packed{});
        fiveCategory.assign(2 * static_cast<std::size_t>(multisetCount(5)), kNothing);
        for (int j = 0; j < 5; ++j) {
            for (int r = 0; r < 13; ++r) {
                const int key = binom(r + j, j + 1);
                fiveKey[j][r] = key;
                if (j < 4) step[j][r] = offset[j + 1] - offset[j] + 2 * key;
            }
        }
        build();
    }

    static int windowMask(int low) {  // ranks low..low+4, ace also high
        int mask = 0;
        for (int i = 0; i < 5; ++i) mask |= 1 << ((low + i) % 13);
        return mask;
    }

    // Walks every rank multiset F of a five-card hand and every sub-multiset T
    // of it, adding the hands that contain a given card set of shape T and
    // have rank multiset F.
    void build() {
        int f[13] = {};
        buildRanks(f, 0, 5);
    }

    void buildRanks(int* f, int rank, int left) {
        if (left == 0) {
            addMultiset(f);
            return;
        }
        if (rank == 13) return;
        for (int c = 0; c <= 4 && c <= left; ++c) {
            f[rank] = c;
            buildRanks(f, rank + 1, left - c);
        }
        f[rank] = 0;
    }

    static void add(Packed& entry, int category, std::uint32_t count) {
        const Field& f = kFields[category];
        entry[f.lane] += count << f.shift;
    }

    void addMultiset(const int* f) {
        int distinctRanks[5];
        int distinct = 0;
        int quads = 0, trips = 0, pairs = 0, highPair = 0, rankBits = 0;
        for (int r = 0; r < 13; ++r) {
            if (f[r] == 0) continue;
            distinctRanks[distinct++] = r;
            rankBits |= 1 << r;
            if (f[r] == 4) ++quads;
            if (f[r] == 3) ++trips;
            if (f[r] == 2) {
                ++pairs;
                if (isHighRankIndex(r)) highPair = 1;
            }
        }
        // Category when the cards are not all of one suit, and when they are.
        int plain = kNothing, suited = kNothing;
        if (distinct == 5) {
            bool straight = false, royal = false;
            for (int low = 0; low <= 9; ++low) {
                if (rankBits == windowMask(low)) {
                    straight = true;
                    royal = low == 9;
                }
            }
            plain = straight ? 5 : kNothing;
            suited = royal ? 0 : straight ? 1 : 4;
        } else if (quads) {
            plain = 2;
        } else if (trips && pairs) {
            plain = 3;
        } else if (trips) {
            plain = 6;
        } else if (pairs == 2) {
            plain = 7;
        } else if (highPair) {
            plain = 8;
        }

        // Five-card category of this rank multiset.
        {
            int key = 0, j = 0;
            for (int i = 0; i < distinct; ++i)
                for (int c = 0; c < f[distinctRanks[i]]; ++c) key += fiveKey[j++][distinctRanks[i]];
            fiveCategory[2 * static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(plain);
            fiveCategory[2 * static_cast<std::size_t>(key) + 1] =
                static_cast<std::uint8_t>(distinct == 5 ? suited : plain);
        }

        // Every sub-multiset T of F with |T| <= 4.
        int t[5] = {};
        for (;;) {
            int m = 0;
            long long weight = 1;
            for (int i = 0; i < distinct; ++i) {
                const int r = distinctRanks[i];
                m += t[i];
                weight *= binom(4 - t[i], f[r] - t[i]);
            }
            if (m <= 4) {
                int index = offset[m], j = 0;
                for (int i = 0; i < distinct; ++i)
                    for (int c = 0; c < t[i]; ++c) index += 2 * fiveKey[j++][distinctRanks[i]];
                Packed& unsuitedEntry = entries[static_cast<std::size_t>(index)];
                Packed& suitedEntry = entries[static_cast<std::size_t>(index) + 1];
                if (distinct == 5) {
                    // 4^(5-m) hands have these ranks; of them, 4 (m = 0) or
                    // 1 (T of one suit) are all of one suit.
                    const std::uint32_t all = 1u << (2 * (5 - m));
                    const std::uint32_t oneSuit = m == 0 ? 4 : 1;
                    if (plain != kNothing) {
                        add(unsuitedEntry, plain, all);
                        add(suitedEntry, plain, all - oneSuit);
                    }
                    add(suitedEntry, suited, oneSuit);
                } else if (plain != kNothing) {
                    add(unsuitedEntry, plain, static_cast<std::uint32_t>(weight));
                    add(suitedEntry, plain, static_cast<std::uint32_t>(weight));
                }
            }
            // Next T (odometer over the distinct ranks of F).
            int i = 0;
            while (i < distinct && t[i] == f[distinctRanks[i]]) t[i++] = 0;
            if (i == distinct) break;
            ++t[i];
        }
    }
};

// C(47, 5 - held) by the number of held cards.
constexpr std::array<std::uint32_t, 6> kDrawTotals = {1533939, 178365, 16215, 1081, 47, 1};

// For each subset mask: its highest bit, the mask without it, and the number
// of bits left.
struct SubsetStep {
    int top, prev, size;
};
constexpr std::array<SubsetStep, 32> kSubsetSteps = [] {
    std::array<SubsetStep, 32> steps{};
    for (int mask = 1; mask < 32; ++mask) {
        int top = 4;
        while (!(mask & (1 << top))) --top;
        const int prev = mask ^ (1 << top);
        int size = 0;
        for (int b = 0; b < 5; ++b) size += (prev >> b) & 1;
        steps[static_cast<std::size_t>(mask)] = {top, prev, size};
    }
    return steps;
}();

constexpr std::array<int, 32> kHeldCount = [] {
    std::array<int, 32> held{};
    for (int mask = 0; mask < 32; ++mask)
        for (int b = 0; b < 5; ++b) held[static_cast<std::size_t>(mask)] += (mask >> b) & 1;
    return held;
}();

inline std::uint32_t field(const Packed& p, int slot) {
    const Field& f = kFields[slot];
    return (p[f.lane] >> f.shift) & ((1u << f.bits) - 1);
}

OutcomeCounts unpack(const Packed& p, int held) {
    const std::uint32_t total = kDrawTotals[static_cast<std::size_t>(held)];
    const std::uint32_t rf = field(p, 0), sf = field(p, 1), k4 = field(p, 2), fh = field(p, 3), fl = field(p, 4),
                        st = field(p, 5), k3 = field(p, 6), p2 = field(p, 7), jb = field(p, 8);
    return OutcomeCounts{{rf, sf, k4, fh, fl, st, k3, p2, jb, total - (rf + sf + k4 + fh + fl + st + k3 + p2 + jb), total}};
}

const Tables& tables() {
    static const Tables instance;
    return instance;
}

}  // namespace

std::array<OutcomeCounts, 32> countHoldOutcomes(const Hand& hand) {
    const Tables& tab = tables();

    // The five cards in ascending rank order; bit i of a subset mask below is
    // the i-th of them.
    int rank[5], suit[5], holdBit[5];
    for (int i = 0; i < 5; ++i) {
        const int r = rankIndex(hand[i]), s = suitOf(hand[i]), b = 16 >> i;
        int j = i;
        for (; j > 0 && rank[j - 1] > r; --j) {
            rank[j] = rank[j - 1];
            suit[j] = suit[j - 1];
            holdBit[j] = holdBit[j - 1];
        }
        rank[j] = r;
        suit[j] = s;
        holdBit[j] = b;
    }

    // N(T) for every subset T, from a running table index and suit set.
    Packed n[32];
    int index[32], suits[32], holdMask[32];
    index[0] = tab.offset[0];
    suits[0] = 0;
    holdMask[0] = 0;
    n[0] = tab.entries[static_cast<std::size_t>(index[0]) + 1];
#pragma GCC unroll 32
    for (int mask = 1; mask < 31; ++mask) {
        const SubsetStep& st = kSubsetSteps[mask];
        index[mask] = index[st.prev] + tab.step[st.size][rank[st.top]];
        suits[mask] = suits[st.prev] | (1 << suit[st.top]);
        holdMask[mask] = holdMask[st.prev] | holdBit[st.top];
        const bool oneSuit = (suits[mask] & (suits[mask] - 1)) == 0;
        n[mask] = tab.entries[static_cast<std::size_t>(index[mask]) + (oneSuit ? 1 : 0)];
    }
    {
        int key = 0, suitSet = 0;
        for (int i = 0; i < 5; ++i) {
            key += tab.fiveKey[i][rank[i]];
            suitSet |= 1 << suit[i];
        }
        const bool oneSuit = (suitSet & (suitSet - 1)) == 0;
        const int category = tab.fiveCategory[2 * static_cast<std::size_t>(key) + (oneSuit ? 1 : 0)];
        n[31] = Packed{};
        if (category != kNothing) Tables::add(n[31], category, 1);
        holdMask[31] = 31;
    }

    // Inclusion and exclusion over the discarded cards.
#pragma GCC unroll 5
    for (int b = 0; b < 5; ++b) {
        const int bit = 1 << b;
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) {
            const int mask = ((i >> b) << (b + 1)) | (i & (bit - 1));
            n[mask] -= n[mask | bit];
        }
    }

    // Out in HoldMask order, each row built in place.
    int subsetOfHold[32];
    for (int mask = 0; mask < 32; ++mask) subsetOfHold[holdMask[mask]] = mask;
    return [&]<std::size_t... Hold>(std::index_sequence<Hold...>) {
        return std::array<OutcomeCounts, 32>{unpack(n[subsetOfHold[Hold]], kHeldCount[Hold])...};
    }(std::make_index_sequence<32>{});
}

double completionRate(const OutcomeCounts& counts) {
    return 1.0 - static_cast<double>(counts.slot[OutcomeCounts::kNot]) / counts.slot[OutcomeCounts::kTotal];
}

}  // namespace vp
