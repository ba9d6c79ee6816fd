#include "sim/evsim_run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

#include "cards/decode.h"
#include "cards/score.h"
#include "sim/evsim_best_table.h"
#include "strategy/chart_uses.h"

namespace vp {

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

// How far ahead a run on the table of deals asks for its entries.
constexpr std::int64_t kLookAhead = 16;

struct HourAccumulator {
    std::array<std::int64_t, kCategoryCount> counts{};
    Money net, highest, lowest;

    void add(HandCategory c, Money payout, Money stake) {
        ++counts[static_cast<std::size_t>(c)];
        net += payout;
        net -= stake;
        if (net >= highest) highest = net;
        if (net <= lowest) lowest = net;
    }
};

}  // namespace

EvSimRunResult playEvSimRun(const HandStore& store, const EvSimRunSettings& settings, EvSimCodes& codes,
                            EvSimRunControl* control) {
    const std::int64_t count = store.size();
    const std::int64_t perHour = std::max<std::int64_t>(1, settings.handsPerHour);
    codes.assign(static_cast<std::size_t>(count), 0);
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

    std::array<Money, kCategoryCount> payout{};
    for (int c = 0; c < kCategoryCount; ++c)
        payout[static_cast<std::size_t>(c)] = payoutFor(static_cast<HandCategory>(c), settings.stake);
    const Money stake = settings.stake.amount();

    unsigned threads = settings.threads ? settings.threads : std::max(1u, std::thread::hardware_concurrency());
    BestHoldTable table;
    if (settings.mode == EvSimMode::BestEv && limit >= settings.dealTableFromHands) table.build(settings.pays, threads);
    const auto holdOf = [&](const Hand& dealt) {
        return table.built() ? table.bestHold(dealt) : evSimHold(settings.mode, dealt, settings.pays);
    };

    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t bi; (bi = next.fetch_add(1, std::memory_order_relaxed)) < blocks.size();) {
            const Block block = blocks[bi];
            HourAccumulator acc;
            std::int64_t i = block.begin;
            for (; i < block.end; ++i) {
                if ((i & 1023) == 0 && control && control->stop.load(std::memory_order_relaxed)) break;
                if (table.built() && i + kLookAhead < block.end) table.prefetch(dealtHand(store.hand(i + 1 + kLookAhead)));
                const TenCards cards = store.hand(i + 1);
                const int hold = holdOf(dealtHand(cards));
                const HandCategory category = classify(evSimFinalHand(cards, hold));
                codes[static_cast<std::size_t>(i)] = codeOf(category);
                acc.add(category, payout[static_cast<std::size_t>(category)], stake);
                if ((i + 1) % perHour == 0) {
                    EvSimHour& hour = hours[static_cast<std::size_t>((i + 1) / perHour - 1)];
                    hour.handCount = i + 1;
                    hour.counts = acc.counts;
                    hour.net = acc.net;
                    hour.highestNet = acc.highest.roundedUnits();
                    hour.lowestNet = acc.lowest.roundedUnits();
                    acc = HourAccumulator{};
                }
                if ((i & 4095) == 4095 && control) control->handsFinished.fetch_add(4096, std::memory_order_relaxed);
            }
            finished[bi] = i - block.begin;
            if (control) control->handsFinished.fetch_add((i - block.begin) & 4095, std::memory_order_relaxed);
        }
    };

    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(1, blocks.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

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
    if (played < count)
        std::memset(codes.data() + played, 0, static_cast<std::size_t>(count - played));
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

}  // namespace vp
