#include "ev/sweep.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace vp {
namespace {

// One work item: every deal whose two lowest cards are a and b.
struct FirstTwo {
    int a, b;
};

double bestExpectedValue(const Hand& hand, const PayTable& pays) {
    static constexpr double kInverseTotal[6] = {1.0 / 1533939, 1.0 / 178365, 1.0 / 16215,
                                                 1.0 / 1081,    1.0 / 47,     1.0};
    const auto counts = countHoldOutcomes(hand);
    double best = 0.0;
    for (int mask = 0; mask < 32; ++mask) {
        const OutcomeCounts& c = counts[static_cast<std::size_t>(mask)];
        double weighted = 0.0;
        for (std::size_t k = 0; k < 9; ++k)
            weighted += pays[static_cast<std::size_t>(kOutcomePaySlot[k])] * c.slot[k];
        int held = 0;
        for (int p = 0; p < 5; ++p) held += isHeld(mask, p) ? 1 : 0;
        best = std::max(best, weighted * kInverseTotal[held]);
    }
    return best;
}

}  // namespace

double averageBestExpectedValue(const PayTable& pays, unsigned threadCount) {
    std::vector<FirstTwo> items;
    for (int a = 1; a <= 48; ++a)
        for (int b = a + 1; b <= 49; ++b) items.push_back({a, b});
    std::vector<double> sums(items.size(), 0.0);

    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < items.size();) {
            const FirstTwo item = items[i];
            double sum = 0.0;
            for (int c = item.b + 1; c <= 50; ++c)
                for (int d = c + 1; d <= 51; ++d)
                    for (int e = d + 1; e <= 52; ++e) sum += bestExpectedValue({item.a, item.b, c, d, e}, pays);
            sums[i] = sum;
        }
    };

    if (threadCount == 0) threadCount = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < threadCount; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // out of threads: the ones started and this one share the rest
        }
    }
    work();
    for (auto& t : threads) t.join();

    // Added in a fixed order, so the figure is the same for any thread count.
    double total = 0.0;
    for (double s : sums) total += s;
    return total / kDealCount;
}

}  // namespace vp
