#include "sim/evsim_run.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "cards/decode.h"
#include "cards/score.h"
#include "sim/evsim_best_table.h"
#include "sim/evsim_deal_numbers.h"
#include "strategy/chart_uses.h"

namespace vp::sim {

std::string_view evSimCodeText(std::uint8_t code) {
    if (code == 0 || code > kCategoryCount) return {};
    return resultCode(static_cast<HandCategory>(code - 1), StraightCode::SR);
}

int evSimHold(EvSimMode mode, const Hand& dealt, const EvSimPays& pays) {
    if (mode == EvSimMode::BestEv) return bestEvHold(dealt, pays);
    return chooseStrategyHoldEvSim(dealt, sortHandRanks(dealt), 0).holdMask;
}

namespace {

// A block of whole hours (the last block also takes the hands after the last
// full hour).
struct Block {
    std::int64_t begin, end;  // hand indexes, 0-based, [begin, end)
};

// How far ahead a run on a table of deals asks for its entries (a power of 2).
constexpr std::int64_t kLookAhead = 16;

// By HoldMask, the shift of each final card in a packed hand: the discarded
// positions, left to right, take cards 6, 7, ... in order.
struct FinalShifts {
    std::uint8_t shift[32][5] = {};
    constexpr FinalShifts() {
        for (int hold = 0; hold < 32; ++hold) {
            int next = 5;
            for (int p = 0; p < 5; ++p) shift[hold][p] = static_cast<std::uint8_t>(6 * ((hold >> (4 - p)) & 1 ? p : next++));
        }
    }
};
constexpr FinalShifts kFinalShifts;

inline HandCategory classifyFinal(std::uint64_t packed, int hold) {
    const std::uint8_t* shift = kFinalShifts.shift[hold];
    std::uint64_t sum = 0;
    for (int p = 0; p < 5; ++p) sum += kCardCountWords.word[static_cast<std::size_t>((packed >> shift[p]) & 63)];
    return classifyCounted(sum);
}

struct HourAccumulator {
    std::array<std::int64_t, kCategoryCount> counts{};
    std::int64_t net = 0, highest = 0, lowest = 0;  // Money, scaled

    void add(HandCategory c, std::int64_t netOfHand) {
        ++counts[static_cast<std::size_t>(c)];
        net += netOfHand;
        highest = std::max(highest, net);
        lowest = std::min(lowest, net);
    }
};

// What one run shares with its workers.
struct RunShared {
    const HandStore& store;
    InstructionSet instructions;
    std::int64_t perHour;
    std::array<std::int64_t, kCategoryCount> netOf;  // a hand's net by category, Money scaled
    std::vector<EvSimHour>& hours;
    EvSimCodes& codes;
    EvSimRunControl* control;
    const std::atomic<bool>* stop;
};

// The holds of a run: looked up in a table of deals (each entry asked for a
// few hands ahead; inlined always, as a call that only asks would be taken
// for one without effect and dropped), or chosen hand by hand.
//
// The best-hold table with its palette of tied sets (every usual pay table),
// and with the set in full for every deal.
struct BestOnPalette {
    static constexpr bool kOnTable = true;
    BestHoldTable::Lookup table;
    [[gnu::always_inline]] void prefetch(std::uint32_t index) const { __builtin_prefetch(table.entry + index); }
    int hold(std::uint64_t, const DealKey& key) const { return table.holdByOrder[table.entry[key.index] * 120u + key.order]; }
};
struct BestOnSets {
    static constexpr bool kOnTable = true;
    BestHoldTable::Lookup table;
    [[gnu::always_inline]] void prefetch(std::uint32_t index) const { __builtin_prefetch(table.wide + index); }
    int hold(std::uint64_t, const DealKey& key) const { return table.bestHold(key); }
};
struct ChartOnTable {
    static constexpr bool kOnTable = true;
    ChartHoldTable::Lookup table;
    [[gnu::always_inline]] void prefetch(std::uint32_t index) const { table.prefetch(index); }
    int hold(std::uint64_t packed, const DealKey& key) const {
        const std::uint8_t e = table.entry[key.index];
        if (e & ChartHoldTable::kAskTheChart) [[unlikely]]
            return ChartHoldTable::chartHold(HandStore::dealtOf(packed));
        return dealtOrderMask(e, key);
    }
};
struct HandByHand {
    static constexpr bool kOnTable = false;
    EvSimMode mode;
    const EvSimPays* pays;
    void prefetch(std::uint32_t) const {}
    int hold(std::uint64_t packed, const DealKey&) const { return evSimHold(mode, HandStore::dealtOf(packed), *pays); }
};

// Plays a block of whole hours in order; the hands finished. Everything the
// loop reads is held in locals: its code stores (bytes) could otherwise
// alias anything reached through a reference. The hands go in runs of
// kChunk: the keys of a run's deals (and of the next few hands) are found
// first, all together, and the table's entries asked for kLookAhead hands
// ahead, into the next run too.
template <class Holds>
[[gnu::always_inline]] inline std::int64_t playBlockWith(const RunShared& run, const Holds holds, std::int64_t begin,
                                                         std::int64_t end) {
    constexpr std::int64_t kChunk = 256;
    const std::uint64_t* const packedHands = run.store.packedHands();
    std::uint8_t* const codes = run.codes.data();
    const std::array<std::int64_t, kCategoryCount> netOf = run.netOf;
    const std::int64_t perHour = run.perHour;
    const std::atomic<bool>* const stop = run.stop;
    const InstructionSet instructions = run.instructions;
    DealKey keys[kChunk + kLookAhead];
    HourAccumulator acc;
    std::int64_t handsLeftInHour = perHour;  // a block starts on an hour
    std::int64_t i = begin;
    while (i < end) {
        if (stop && stop->load(std::memory_order_relaxed)) break;
        const std::int64_t n = std::min(kChunk, end - i);
        const std::int64_t keyed = std::min(kChunk + kLookAhead, end - i);
        if constexpr (Holds::kOnTable) {
            dealKeys(packedHands + i, static_cast<std::size_t>(keyed), keys, instructions);
            if (i == begin)
                for (std::int64_t j = 0; j < std::min(keyed, kLookAhead); ++j) holds.prefetch(keys[j].index);
        }
        // In three sweeps, each with hands that do not wait for one another:
        // the holds, the final hands' categories, and the hours' figures.
        const std::uint64_t* const packed = packedHands + i;
        std::uint8_t hold[kChunk];
        for (std::int64_t j = 0; j < n; ++j) {
            if constexpr (Holds::kOnTable)
                if (j + kLookAhead < keyed) holds.prefetch(keys[j + kLookAhead].index);
            hold[j] = static_cast<std::uint8_t>(holds.hold(packed[j], keys[j]));
        }
        HandCategory categories[kChunk];
        for (std::int64_t j = 0; j < n; ++j) categories[j] = classifyFinal(packed[j], hold[j]);
        for (std::int64_t j = 0; j < n; ++j, ++i) {
            const HandCategory category = categories[j];
            codes[i] = codeOf(category);
            acc.add(category, netOf[static_cast<std::size_t>(category)]);
            if (--handsLeftInHour == 0) {
                handsLeftInHour = perHour;
                EvSimHour& hour = run.hours[static_cast<std::size_t>((i + 1) / perHour - 1)];
                hour.handCount = i + 1;
                hour.counts = acc.counts;
                hour.net = Money::fromScaled(acc.net);
                hour.highestNet = Money::fromScaled(acc.highest).roundedUnits();
                hour.lowestNet = Money::fromScaled(acc.lowest).roundedUnits();
                acc = HourAccumulator{};
            }
        }
        if (((i - begin) & 4095) == 0 && run.control)
            run.control->handsFinished.fetch_add(4096, std::memory_order_relaxed);
    }
    if (run.control) run.control->handsFinished.fetch_add((i - begin) & 4095, std::memory_order_relaxed);
    return i - begin;
}

// The loop built for processors that count a word's bits and shift by a
// register's count in one instruction each, and for any other.
#if defined(__x86_64__)
template <class Holds>
[[gnu::target("popcnt,bmi,bmi2")]] std::int64_t playBlockCountingBits(const RunShared& run, const Holds holds,
                                                                      std::int64_t begin, std::int64_t end) {
    return playBlockWith(run, holds, begin, end);
}
#endif

template <class Holds>
std::int64_t playBlock(const RunShared& run, const Holds holds, std::int64_t begin, std::int64_t end) {
#if defined(__x86_64__)
    if (run.instructions.bitCounting) return playBlockCountingBits(run, holds, begin, end);
#endif
    return playBlockWith(run, holds, begin, end);
}

}  // namespace

EvSimRunResult playEvSimRun(const HandStore& store, const EvSimRunSettings& settings, EvSimCodes& codes,
                            EvSimRunControl* control) {
    const std::int64_t count = store.size();
    const std::int64_t perHour = std::max<std::int64_t>(1, settings.handsPerHour);
    codes.clear();
    codes.resize(static_cast<std::size_t>(count));  // each played hand writes its own
    if (control) control->handsFinished.store(0);

    std::int64_t limit = count;  // hands to play
    if (control && control->stopAfterHand >= 0) limit = std::min(limit, control->stopAfterHand);
    const std::int64_t fullHours = count / perHour;
    std::vector<EvSimHour> hours(static_cast<std::size_t>(fullHours));

    // Blocks of whole hours, about 64k hands each.
    const std::int64_t hoursPerBlock = std::max<std::int64_t>(1, (1 << 16) / perHour);
    std::vector<Block> blocks;
    for (std::int64_t b = 0; b < limit; b += hoursPerBlock * perHour)
        blocks.push_back({b, std::min(limit, b + hoursPerBlock * perHour)});
    // Hands finished in each block, in order from its first hand.
    std::unique_ptr<std::int64_t[]> finished(new std::int64_t[blocks.size()]());

    // The net of a hand by its category.
    std::array<std::int64_t, kCategoryCount> netOf{};
    for (int c = 0; c < kCategoryCount; ++c)
        netOf[static_cast<std::size_t>(c)] =
            (payoutFor(static_cast<HandCategory>(c), settings.stake) - settings.stake.amount()).scaled;

    unsigned threads = threadsOrAll(settings.threads);
    const std::atomic<bool>* stop = control ? &control->stop : nullptr;
    const ThreadStarter start = control ? control->startThread : ThreadStarter{};
    BestHoldTable bestTable;
    ChartHoldTable chartTable;
    if (limit > 0 && limit >= settings.dealTableFromHands) {
        if (settings.mode == EvSimMode::BestEv)
            bestTable.build(settings.pays, threads, stop, start);
        else
            chartTable.build(threads, stop, start);
    }
    const RunShared run{store, settings.instructions, perHour, netOf, hours, codes, control, stop};
    const BestOnPalette bestOnPalette{bestTable.lookup()};
    const BestOnSets bestOnSets{bestTable.lookup()};
    const ChartOnTable chart{chartTable.lookup()};
    const HandByHand byHand{settings.mode, &settings.pays};

    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t bi; (bi = next.fetch_add(1, std::memory_order_relaxed)) < blocks.size();) {
            const Block block = blocks[bi];
            if (bestTable.built() && !bestTable.lookup().wide)
                finished[bi] = playBlock(run, bestOnPalette, block.begin, block.end);
            else if (bestTable.built())
                finished[bi] = playBlock(run, bestOnSets, block.begin, block.end);
            else if (chartTable.built())
                finished[bi] = playBlock(run, chart, block.begin, block.end);
            else
                finished[bi] = playBlock(run, byHand, block.begin, block.end);
        }
    };
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(1, blocks.size())));
    runOnThreads(threads, work, start);

    // The hands played in order from the first: up to the first block that
    // did not finish.
    std::int64_t played = 0;
    for (std::size_t bi = 0; bi < blocks.size(); ++bi) {
        played += finished[bi];
        if (blocks[bi].begin + finished[bi] < blocks[bi].end) break;
    }

    EvSimRunResult result;
    result.handsPlayed = played;
    result.stopped = played < count;
    // A stop after hand k keeps the hours closed before it; a complete run
    // keeps every full hour.
    const std::int64_t kept = result.stopped ? (played > 0 ? (played - 1) / perHour : 0) : fullHours;
    hours.resize(static_cast<std::size_t>(kept));
    result.hours = std::move(hours);
    if (played < count) codes.resize(static_cast<std::size_t>(played));
    if (control) control->handsFinished.store(played);
    return result;
}

std::vector<std::uint32_t> differingHands(const EvSimCodes& bestEv, const EvSimCodes& chart) {
    std::vector<std::uint32_t> hands;
    const std::size_t n = std::min(bestEv.size(), chart.size());
    for (std::size_t i = 0; i < n; ++i)
        if (bestEv[i] != chart[i]) hands.push_back(static_cast<std::uint32_t>(i + 1));
    return hands;
}

}  // namespace vp::sim
