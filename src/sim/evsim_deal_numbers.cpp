#include "sim/evsim_deal_numbers.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define VP_X86_WIDE 1
#endif

#include "sim/evsim_store.h"

namespace vp::sim {
namespace {

#ifdef VP_X86_WIDE
// Steps of eightDealKeys, eight hands side by side.
#define VP_WIDE [[gnu::target("avx2"), gnu::always_inline]] inline
// All ones (-1) where a card dealt later lies below the card.
VP_WIDE __m256i laterBelow(__m256i later, __m256i card) { return _mm256_cmpgt_epi32(card, later); }
VP_WIDE __m256i minus(__m256i x, int k) { return _mm256_sub_epi32(x, _mm256_set1_epi32(k)); }
// C(s, k) for k = 2..5. Each product is a multiple of what it is divided by,
// so a division by 3 or 5 is a product with the inverse modulo 2^32.
VP_WIDE __m256i choose2(__m256i s) { return _mm256_srli_epi32(_mm256_mullo_epi32(s, minus(s, 1)), 1); }
VP_WIDE __m256i choose3(__m256i s) {
    return _mm256_mullo_epi32(_mm256_mullo_epi32(choose2(s), minus(s, 2)), _mm256_set1_epi32(static_cast<int>(0xAAAAAAABu)));
}
VP_WIDE __m256i choose4(__m256i s) { return _mm256_srli_epi32(_mm256_mullo_epi32(choose3(s), minus(s, 3)), 2); }
VP_WIDE __m256i choose5(__m256i s) {
    return _mm256_mullo_epi32(_mm256_mullo_epi32(choose4(s), minus(s, 4)), _mm256_set1_epi32(static_cast<int>(0xCCCCCCCDu)));
}
VP_WIDE void exchange(__m256i& low, __m256i& high) {
    const __m256i lower = _mm256_min_epi32(low, high);
    high = _mm256_max_epi32(low, high);
    low = lower;
}
#undef VP_WIDE

// Eight hands: each the low 32 bits of a packed hand.
[[gnu::target("avx2")]] void eightDealKeys(const std::uint64_t* packed, DealKey* keys) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(packed));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(packed + 4));
    // The low halves, hands 0, 1, 4, 5, 2, 3, 6, 7, then in order.
    const __m256i halves = _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256i low = _mm256_permute4x64_epi64(halves, _MM_SHUFFLE(3, 1, 2, 0));
    const __m256i six = _mm256_set1_epi32(63);
    const __m256i one = _mm256_set1_epi32(1);
    __m256i c[5];  // the cards 0..51
    for (int k = 0; k < 5; ++k)
        c[k] = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(low, 6 * k), six), one);
    // The order: for each position, how many later cards lie below it (all
    // ones, that is -1, where one does).
    const __m256i d0 = _mm256_add_epi32(_mm256_add_epi32(laterBelow(c[1], c[0]), laterBelow(c[2], c[0])),
                                        _mm256_add_epi32(laterBelow(c[3], c[0]), laterBelow(c[4], c[0])));
    const __m256i d1 =
        _mm256_add_epi32(_mm256_add_epi32(laterBelow(c[2], c[1]), laterBelow(c[3], c[1])), laterBelow(c[4], c[1]));
    const __m256i d2 = _mm256_add_epi32(laterBelow(c[3], c[2]), laterBelow(c[4], c[2]));
    const __m256i d3 = laterBelow(c[4], c[3]);
    // -(24 d0 + 6 d1 + 2 d2 + d3) with each digit negative.
    const __m256i order = _mm256_sub_epi32(
        _mm256_setzero_si256(),
        _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(d0, 4), _mm256_slli_epi32(d0, 3)),
                         _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(d1, 2), _mm256_slli_epi32(d1, 1)),
                                          _mm256_add_epi32(_mm256_slli_epi32(d2, 1), d3))));
    // The cards in ascending order (a network of nine exchanges), and the
    // deal's number: C(s0, 1) + C(s1, 2) + ... + C(s4, 5).
    exchange(c[0], c[1]);
    exchange(c[3], c[4]);
    exchange(c[2], c[4]);
    exchange(c[2], c[3]);
    exchange(c[1], c[4]);
    exchange(c[0], c[3]);
    exchange(c[0], c[2]);
    exchange(c[1], c[3]);
    exchange(c[1], c[2]);
    const __m256i index = _mm256_add_epi32(_mm256_add_epi32(_mm256_add_epi32(c[0], choose2(c[1])), choose3(c[2])),
                                           _mm256_add_epi32(choose4(c[3]), choose5(c[4])));
    // Index and order side by side, hands 0..7.
    const __m256i lo = _mm256_unpacklo_epi32(index, order);  // hands 0, 1 | 4, 5
    const __m256i hi = _mm256_unpackhi_epi32(index, order);  // hands 2, 3 | 6, 7
    static_assert(sizeof(DealKey) == 8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(keys + 4), _mm256_permute2x128_si256(lo, hi, 0x31));
}

#endif

}  // namespace

void dealKeys(const std::uint64_t* packedHands, std::size_t n, DealKey* keys, InstructionSet instructions) {
    std::size_t i = 0;
#ifdef VP_X86_WIDE
    if (instructions.avx2)
        for (; i + 8 <= n; i += 8) eightDealKeys(packedHands + i, keys + i);
#else
    (void)instructions;
#endif
    for (; i < n; ++i) keys[i] = dealKey(HandStore::dealtOf(packedHands[i]));
}

}  // namespace vp::sim
