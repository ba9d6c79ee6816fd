/*
 * Fills a flat array with dealt hands, ten cards to a 64-bit word, either from a seed on several
 * threads or one by one from a given random source. On the seeded path workers claim block numbers
 * from a shared counter, and each block has its own stream and fresh deck: a kept stream word
 * becomes ten digits, which drive a partial shuffle that yields the packed hand. The wide and the
 * plain route use the kept words in the same order, so they deal the same cards.
 */
#include "sim/evsim_store.h"

#if defined(__x86_64__)
#include <immintrin.h>
// Only lets the wide code be compiled; instructions.avx2 decides at run time whether it is used.
#define VP_X86_WIDE 1
#endif
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <atomic>
#include <new>

namespace vp::sim {

// Every stream steps by the same kStep, so starts of seed + block * kStep would give block 1 the
// words of block 0 shifted by one. Mixing scatters the starts, and as mix is one-to-one, two
// blocks of one seed never start from the same state.
BlockStream::BlockStream(std::uint64_t seed, std::uint64_t block)
    : state_(mix(seed ^ mix(block + 0x632BE59BD9B4E019ull))) {}

namespace {

// The ordered choices of the first five cards (52 x ... x 48) and of the
// last five (47 x ... x 43), and 2^32 mod each.
constexpr std::uint64_t kFirstFive = 52ull * 51 * 50 * 49 * 48;
constexpr std::uint64_t kLastFive = 47ull * 46 * 45 * 44 * 43;
// 311,875,200 goes 13 times into 2^32 and leaves 240,589,696, the limit for the first half.
constexpr std::uint64_t kRejectFirstBelow = (std::uint64_t{1} << 32) % kFirstFive;
constexpr std::uint64_t kRejectLastBelow = (std::uint64_t{1} << 32) % kLastFive;

}  // namespace

std::array<std::uint8_t, 52> orderedDeck() {
    std::array<std::uint8_t, 52> deck{};
    for (int k = 0; k < 52; ++k) deck[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k + 1);
    return deck;
}

namespace {

// The ten digits of a word of the stream (see dealTenCards), six bits each
// (digit k at bit 6k), and whether the word is kept.
inline bool digitsOf(std::uint64_t w, std::uint64_t& digits) {
    constexpr unsigned kFirst[5] = {52, 51, 50, 49, 48}, kLast[5] = {47, 46, 45, 44, 43};
    // Two chains of five short multiplies, side by side.
    std::uint64_t first = w >> 32, last = w & 0xFFFFFFFFu, packed = 0;
    for (int k = 0; k < 5; ++k) {
        first *= kFirst[k];
        last *= kLast[k];
        // The part above bit 31 is the digit, 0 to factor - 1, so six bits hold it and the fields
        // never overlap. A first half of 0x80000000 times 52 is 26 x 2^32: digit 26, low half 0.
        // Its later digits are then 0 too, and the word is rejected because 0 is under the limit.
        packed |= (first >> 32) << (6 * k) | (last >> 32) << (6 * (k + 5));
        first &= 0xFFFFFFFFu;
        last &= 0xFFFFFFFFu;
    }
    digits = packed;
    return (first >= kRejectFirstBelow) & (last >= kRejectLastBelow);
}

// Ten cards packed six bits each, card 1 lowest, chosen by the digits from
// the deck (a partial shuffle).
inline std::uint64_t dealFromDigits(std::uint64_t digits, std::array<std::uint8_t, 52>& deck) {
    std::uint64_t packed = 0;
    for (unsigned i = 0; i < 10; ++i) {
        // Digit i is at most 51 - i, so j stays within i..51 and cannot pick a card already dealt.
        // With an ordered deck, a first digit of 3 deals card 4 and moves card 1 to index 3.
        const unsigned j = i + static_cast<unsigned>((digits >> (6 * i)) & 63);
        const std::uint8_t card = deck[j];
        deck[j] = deck[i];
        deck[i] = card;
        packed |= static_cast<std::uint64_t>(card) << (6 * i);
    }
    return packed;
}

inline std::uint64_t dealPacked(BlockStream& stream, std::array<std::uint8_t, 52>& deck) {
    std::uint64_t digits;
    while (!digitsOf(stream.next(), digits)) {
    }
    return dealFromDigits(digits, deck);
}

#ifdef VP_X86_WIDE
// digitsOf on the next eight words of the stream at once, in the processor's
// wide registers (a 64-bit product built from 32-bit ones). Returns the kept
// words as bits 0..7.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i timesConstant(__m256i a, std::uint64_t c) {
    const __m256i low = _mm256_set1_epi64x(static_cast<long long>(c & 0xFFFFFFFFu));
    const __m256i high = _mm256_set1_epi64x(static_cast<long long>(c >> 32));
    // The product of the two high halves would start at bit 64 and is left out. The cross sum may
    // wrap, but only its low 32 bits survive the shift below.
    const __m256i cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(a, 32), low), _mm256_mul_epu32(a, high));
    return _mm256_add_epi64(_mm256_mul_epu32(a, low), _mm256_slli_epi64(cross, 32));
}

[[gnu::target("avx2")]] unsigned eightDigitWords(BlockStream& stream, std::uint64_t* digits) {
    constexpr int kFirst[5] = {52, 51, 50, 49, 48}, kLast[5] = {47, 46, 45, 44, 43};
    const __m256i half = _mm256_set1_epi64x(0xFFFFFFFFll);
    unsigned kept = 0;
    for (int four = 0; four < 2; ++four) {
        const std::uint64_t s = stream.skip(4);
        constexpr std::uint64_t k = BlockStream::kStep;
        // The arguments run from the highest lane down, so lane 0 holds the next word of the
        // stream. The steps after this must match BlockStream::mix exactly, or the wide route
        // would deal other hands.
        __m256i z = _mm256_set_epi64x(static_cast<long long>(s + 4 * k), static_cast<long long>(s + 3 * k),
                                      static_cast<long long>(s + 2 * k), static_cast<long long>(s + k));
        z = timesConstant(_mm256_xor_si256(z, _mm256_srli_epi64(z, 30)), 0xBF58476D1CE4E5B9ull);
        z = timesConstant(_mm256_xor_si256(z, _mm256_srli_epi64(z, 27)), 0x94D049BB133111EBull);
        z = _mm256_xor_si256(z, _mm256_srli_epi64(z, 31));
        __m256i first = _mm256_srli_epi64(z, 32), last = _mm256_and_si256(z, half), packed = _mm256_setzero_si256();
        for (int d = 0; d < 5; ++d) {
            first = _mm256_mul_epu32(first, _mm256_set1_epi64x(kFirst[d]));
            last = _mm256_mul_epu32(last, _mm256_set1_epi64x(kLast[d]));
            packed = _mm256_or_si256(packed, _mm256_slli_epi64(_mm256_srli_epi64(first, 32), 6 * d));
            packed = _mm256_or_si256(packed, _mm256_slli_epi64(_mm256_srli_epi64(last, 32), 6 * (d + 5)));
            first = _mm256_and_si256(first, half);
            last = _mm256_and_si256(last, half);
        }
        // Below 2^32 both: a signed comparison is exact.
        const __m256i keep =
            _mm256_and_si256(_mm256_cmpgt_epi64(first, _mm256_set1_epi64x(static_cast<long long>(kRejectFirstBelow) - 1)),
                             _mm256_cmpgt_epi64(last, _mm256_set1_epi64x(static_cast<long long>(kRejectLastBelow) - 1)));
        // One bit per lane, in stream order: the first round fills bits 0..3, the second bits
        // 4..7.
        kept |= static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(keep))) << (4 * four);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(digits + 4 * four), packed);
    }
    return kept;
}

#endif

// Hands begin..end of a block, each from the next kept word of its stream.
void dealBlock(BlockStream& stream, std::uint64_t* out, std::int64_t begin, std::int64_t end,
               InstructionSet instructions) {
    // The shuffle never restores the deck, so each hand depends on those before it in the block.
    // Starting every block from the same order keeps its hands independent of which worker deals
    // it.
    std::array<std::uint8_t, 52> deck = orderedDeck();
    std::int64_t i = begin;
#ifdef VP_X86_WIDE
    if (instructions.avx2) {
        std::uint64_t digits[8];
        while (i < end) {
            // Takes the kept words lowest bit first, clearing each after use: kept = 0b1101 deals
            // from words 0, 2 and 3. Words left over at the end are lost, which is harmless
            // because the stream serves this block only.
            for (unsigned kept = eightDigitWords(stream, digits); kept && i < end; kept &= kept - 1)
                out[static_cast<std::size_t>(i++)] = dealFromDigits(digits[__builtin_ctz(kept)], deck);
        }
        return;
    }
#else
    (void)instructions;
#endif
    for (; i < end; ++i) out[static_cast<std::size_t>(i)] = dealPacked(stream, deck);
}

}  // namespace

TenCards dealTenCards(BlockStream& stream, std::array<std::uint8_t, 52>& deck) {
    return HandStore::unpack(dealPacked(stream, deck));
}

std::uint64_t HandStore::pack(const TenCards& cards) {
    std::uint64_t p = 0;
    for (std::size_t k = 0; k < cards.size(); ++k) p |= static_cast<std::uint64_t>(cards[k]) << (6 * k);
    return p;
}

// The memory comes from std::aligned_alloc, so delete[] would be wrong here.
void HandStore::Free::operator()(std::uint64_t* p) const { std::free(p); }

void* allocateHugePages(std::size_t bytes) {
    constexpr std::size_t kHugePage = std::size_t{1} << 21;
    // Rounded up to a multiple of the alignment, as aligned_alloc expects: 65,536 hands need
    // 524,288 bytes and get 2,097,152.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
    if (memory) madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

bool HandStore::allocate(std::int64_t count) {
    // The old hands go first, so the two arrays are never held together and a failed allocation
    // leaves the store empty.
    clear();
    void* memory = allocateHugePages(static_cast<std::size_t>(count) * kBytesPerHand);
    if (!memory) return false;
    packed_.reset(static_cast<std::uint64_t*>(memory));
    count_ = count;
    return true;
}

HandStore::Outcome HandStore::makeSeeded(std::int64_t count, std::uint64_t seed, unsigned threads,
                                         HandStoreControl* control, InstructionSet instructions) {
    // A bad count returns before anything is cleared, so earlier hands stay.
    if (count < 1 || count > kMaxHands) return Outcome::BadCount;
    if (!allocate(count)) return Outcome::NoMemory;
    const std::int64_t blocks = (count + kBlockHands - 1) / kBlockHands;
    std::atomic<std::int64_t> next{0};
    std::atomic<bool> stopped{false};
    std::uint64_t* const out = packed_.get();
    auto work = [&] {
        // Each block number goes to one worker, and blocks cover separate ranges of the array, so
        // the writes need no lock.
        for (std::int64_t b; (b = next.fetch_add(1, std::memory_order_relaxed)) < blocks;) {
            if (control && control->stop.load(std::memory_order_relaxed)) {
                // Set only when a claimed block is given up, that is, when the array has a gap. A
                // stop request that comes after the last block was claimed still ends in Made.
                stopped = true;
                return;
            }
            BlockStream stream(seed, static_cast<std::uint64_t>(b));
            const std::int64_t begin = b * kBlockHands;
            // The last block may be short: 100,000 hands make two blocks, the second with 34,464.
            const std::int64_t end = std::min(count, begin + kBlockHands);
            dealBlock(stream, out, begin, end, instructions);
            if (control) control->handsMade.fetch_add(end - begin, std::memory_order_relaxed);
        }
    };
    threads = static_cast<unsigned>(std::min<std::int64_t>(threadsOrAll(threads), blocks));
    runOnThreads(threads, work, control ? control->startThread : ThreadStarter{});
    if (stopped) {
        clear();
        return Outcome::Stopped;
    }
    return Outcome::Made;
}

HandStore::Outcome HandStore::makeFrom(std::int64_t count, RandomSource& random) {
    if (count < 1 || count > kMaxHands) return Outcome::BadCount;
    if (!allocate(count)) return Outcome::NoMemory;
    // Runs on the calling thread, with no stop request or progress count.
    for (std::int64_t i = 0; i < count; ++i) packed_[static_cast<std::size_t>(i)] = pack(vp::dealTenCards(random));
    return Outcome::Made;
}

bool HandStore::fitsForRun(std::int64_t count, std::uint64_t availableBytes) {
    // Ten bytes a hand, so 200,000,000 hands need 2,000,000,000 bytes. A negative count needs
    // nothing and passes; the making itself then answers BadCount.
    const std::uint64_t needed = static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0)) * kRunBytesPerHand;
    return availableBytes == 0 || needed <= availableBytes;
}

std::uint64_t HandStore::seedFrom(RandomSource& random) {
    // The two draws fill bits 32..62 and 0..30, so they do not overlap.
    return (static_cast<std::uint64_t>(random.uniform(0, 0x7FFFFFFF)) << 32) ^
           static_cast<std::uint64_t>(random.uniform(0, 0x7FFFFFFF));
}

HandStore::Outcome HandStore::makeForRun(std::int64_t count, RandomSource& random, unsigned threads,
                                         std::uint64_t availableBytes, HandStoreControl* control) {
    // Cleared before any check, so every outcome but Made leaves the store empty.
    clear();
    if (!fitsForRun(count, availableBytes)) return Outcome::NoMemory;
    // The cast gives null for any other kind of source, which then goes on to the seeded store, as
    // does a script with no cards left.
    if (auto* scripted = dynamic_cast<ScriptedRandom*>(&random); scripted && scripted->remaining() > 0)
        return makeFrom(count, *scripted);
    return makeSeeded(count, seedFrom(random), threads, control);
}

std::uint64_t availableMemoryBytes() {
    // What the system could hand out without swapping, page cache included.
    std::ifstream meminfo("/proc/meminfo");
    // Reads the first word of each line and skips the rest. If the file cannot be opened or the
    // figure cannot be read, the loop ends and the page counts below are used.
    for (std::string key; meminfo >> key;) {
        std::uint64_t kib = 0;
        if (key == "MemAvailable:" && meminfo >> kib) return kib * 1024;
        meminfo.ignore(1 << 10, '\n');
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a value it cannot give; the 0 returned then means unknown, which
    // fitsForRun lets through.
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace vp::sim
