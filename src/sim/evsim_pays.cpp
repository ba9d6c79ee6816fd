#include "sim/evsim_pays.h"

#include "cards/numfmt.h"

namespace vp {
namespace {

// The draw totals C(47, k) all divide 7,669,695; a hold's count-weighted pay
// sum times the quotient is its expected value over that common total. A pay
// of at most 10^11 (hundred-thousandths) keeps every value below 7.7 x 10^17.
constexpr std::int64_t kCommonTotal = 7'669'695;
constexpr std::array<std::int64_t, 6> kToCommonByHeld = {kCommonTotal / 1533939, kCommonTotal / 178365,
                                                         kCommonTotal / 16215,   kCommonTotal / 1081,
                                                         kCommonTotal / 47,      kCommonTotal / 1};
static_assert(kToCommonByHeld[0] * 1533939 == kCommonTotal && kToCommonByHeld[1] * 178365 == kCommonTotal &&
              kToCommonByHeld[2] * 16215 == kCommonTotal && kToCommonByHeld[3] * 1081 == kCommonTotal &&
              kToCommonByHeld[4] * 47 == kCommonTotal);

int heldCountOfTotal(std::uint32_t total) {
    switch (total) {
        case 1533939: return 0;
        case 178365: return 1;
        case 16215: return 2;
        case 1081: return 3;
        case 47: return 4;
        default: return 5;
    }
}

// Plain decimal text into a whole number of 10^-decimals.
bool readDecimal(std::string_view text, std::int64_t& scaled, int& decimals) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    scaled = 0;
    decimals = 0;
    bool point = false, digit = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            scaled = scaled * 10 + (c - '0');
            digit = true;
            if (point) ++decimals;
        } else {
            return false;
        }
    }
    if (negative) scaled = -scaled;
    return digit;
}

}  // namespace

std::optional<std::int64_t> readCoinPay(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    std::int64_t whole = 0, fraction = 0;
    int wholeDigits = 0, decimals = 0;
    bool point = false;
    for (char c : text) {
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (point) {
                if (++decimals > 4) return std::nullopt;
                fraction = fraction * 10 + (c - '0');
            } else {
                ++wholeDigits;
                whole = whole * 10 + (c - '0');
                if (whole > kMaxPayPerCoin) return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (wholeDigits + decimals == 0) return std::nullopt;
    for (int d = decimals; d < 4; ++d) fraction *= 10;
    const std::int64_t value = whole * kPayScale + fraction;
    if (value > kMaxPayPerCoin * kPayScale) return std::nullopt;
    return value;
}

std::string coinPayText(std::int64_t tenThousandths) { return scaledText(tenThousandths, 4); }

EvSimPayBoxes defaultEvSimPayBoxes() {
    EvSimPayBoxes boxes{};
    for (std::size_t k = 0; k < boxes.size(); ++k) boxes[k] = *readCoinPay(kEvSimDefaultPayTexts[k]);
    return boxes;
}

EvSimPays evSimPays(const EvSimPayBoxes& boxes, bool fiveCoins, bool taxTicked) {
    constexpr std::int64_t kUp = EvSimPays::kScale / kPayScale;  // 10
    EvSimPays pays;
    for (std::size_t k = 1; k < 9; ++k) pays.perCoin[static_cast<std::size_t>(kOutcomePaySlot[k])] = boxes[k] * kUp;
    if (!fiveCoins) {
        pays.perCoin[0] = boxes[0] * kUp;
    } else {
        const std::int64_t royal = boxes[kEvSimRoyalFiveCoinBox];
        pays.perCoin[0] = taxTicked ? royal * 7 : royal * kUp;
    }
    return pays;
}

Money moneyTimesScaled(Money amount, std::int64_t scaled, int decimals) {
    std::int64_t mantissa = 0;
    int places = 0;
    readDecimal(amount.text(), mantissa, places);
    const std::int64_t product = mantissa * scaled;
    return Money::parse(scaledText(product, places + decimals)).value_or(Money{});
}

MoneyPayTable evSimMoneyPays(const EvSimPays& pays, Money stake) {
    MoneyPayTable table{};
    for (std::size_t s = 0; s < table.size(); ++s) {
        if (s == 4 || s == 8) continue;
        table[s] = moneyTimesScaled(stake, pays.perCoin[s], 5);
    }
    return table;
}

std::int64_t evSimHoldValue(const OutcomeCounts& counts, const EvSimPays& pays) {
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < 9; ++k)
        sum += static_cast<std::int64_t>(counts.slot[k]) * pays.perCoin[static_cast<std::size_t>(kOutcomePaySlot[k])];
    return sum * kToCommonByHeld[static_cast<std::size_t>(heldCountOfTotal(counts.slot[OutcomeCounts::kTotal]))];
}

int bestEvHold(const std::array<OutcomeCounts, 32>& counts, const EvSimPays& pays) {
    // HoldMask order: a mask has as many held cards as bits, so the common
    // total's factor follows from the mask.
    static constexpr std::array<std::int64_t, 32> kFactorByMask = [] {
        std::array<std::int64_t, 32> f{};
        for (int m = 0; m < 32; ++m) f[static_cast<std::size_t>(m)] = kToCommonByHeld[static_cast<std::size_t>(__builtin_popcount(m))];
        return f;
    }();
    const std::int64_t p[9] = {pays.perCoin[0], pays.perCoin[1], pays.perCoin[2], pays.perCoin[3], pays.perCoin[5],
                               pays.perCoin[6], pays.perCoin[7], pays.perCoin[9], pays.perCoin[10]};
    int best = 0;
    std::int64_t bestValue = -1;
    for (int mask = 0; mask < 32; ++mask) {
        const auto& c = counts[static_cast<std::size_t>(mask)].slot;
        std::int64_t sum = 0;
        for (int k = 0; k < 9; ++k) sum += static_cast<std::int64_t>(c[static_cast<std::size_t>(k)]) * p[k];
        const std::int64_t value = sum * kFactorByMask[static_cast<std::size_t>(mask)];
        if (value > bestValue) {
            bestValue = value;
            best = mask;
        }
    }
    return best;
}

int bestEvHold(const Hand& dealt, const EvSimPays& pays) { return bestEvHold(countHoldOutcomes(dealt), pays); }

}  // namespace vp
