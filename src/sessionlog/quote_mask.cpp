/*
 * Lists the offsets of the double quotes in a buffer, ascending, as 32-bit numbers, and returns
 * how many there are. The variants take the data in blocks of 64 bytes, turn a block into a mask
 * with one bit per byte, and append the block's base plus the position of each set bit. They
 * differ in the instructions used, and quoteIndexers offers those that the running processor
 * supports. The vector variants store whole groups and then advance by the real count, so the
 * output needs room beyond the last offset.
 */
#include "sessionlog/quote_mask.h"

#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace veltrow {

std::size_t indexQuotesPortable(const char* data, std::size_t size, std::uint32_t* out) {
  std::uint32_t* at = out;
  for (std::size_t base = 0; base < size; base += 64) {
    at = flattenQuoteMask(quoteMaskWords(data, size, base), static_cast<std::uint32_t>(base), at);
  }
  return static_cast<std::size_t>(at - out);
}

#if defined(__x86_64__)

namespace {

// For each value of eight mask bits, the offsets of its set bits, so that a byte of a mask
// becomes eight offsets in one load and one widening, whatever its count.
struct BitOffsets {
  // Row 5 (binary 101) holds 0 and 2, then zeros, with a count of 2. The zeros are stored along
  // with the rest but not counted.
  std::uint8_t at[256][8];
  std::uint8_t count[256];
};
constexpr BitOffsets kBitOffsets = [] {
  BitOffsets table{};
  for (int value = 0; value < 256; ++value) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (value & (1 << bit)) table.at[value][n++] = static_cast<std::uint8_t>(bit);
    }
    table.count[value] = static_cast<std::uint8_t>(n);
  }
  return table;
}();

}  // namespace

// Eight entries are written for each mask byte even when it has no bit set, so `out` must have
// eight writable entries from the current position on, at the end as well.
std::size_t indexQuotesSse2(const char* data, std::size_t size, std::uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  std::uint32_t* at = out;
  for (std::size_t base = 0; base < size; base += 64) {
    const std::uint64_t mask = quoteMask(data, size, base);
    for (int k = 0; k < 8; ++k) {
      // Bit 0 of this byte stands for data byte base + 8 * k. With base 64, k 1 and bits 101, the
      // entries are 72 and 74.
      const auto bits = static_cast<std::uint8_t>(mask >> (8 * k));
      const __m128i offsets = _mm_unpacklo_epi8(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBitOffsets.at[bits])), zero);
      const __m128i first = _mm_set1_epi32(static_cast<int>(base) + 8 * k);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                       _mm_add_epi32(_mm_unpacklo_epi16(offsets, zero), first));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4),
                       _mm_add_epi32(_mm_unpackhi_epi16(offsets, zero), first));
      // Moves past the real offsets only; the next store overwrites the padding.
      at += kBitOffsets.count[bits];
    }
  }
  return static_cast<std::size_t>(at - out);
}

// Compiled for AVX2 whatever the build's own target, so it may run only on a processor with these
// features; quoteIndexers checks for them. Like the SSE2 variant, it writes eight entries at a
// time.
__attribute__((target("avx2,bmi,bmi2,popcnt"))) std::size_t indexQuotesAvx2(const char* data,
                                                                            std::size_t size,
                                                                            std::uint32_t* out) {
  const __m256i quote = _mm256_set1_epi8('"');
  std::uint32_t* at = out;
  std::size_t base = 0;
  // `base` never exceeds `size`, so the unsigned difference can't wrap. The loop stops before a
  // partial block, whose 32-byte loads would read past the data.
  for (; size - base >= 64; base += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + base));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + base + 32));
    // The cast to 32 unsigned bits comes first because movemask returns an int: a quote at byte 31
    // makes it negative, and sign extension would set the whole upper half.
    const std::uint64_t mask =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, quote))) |
        static_cast<std::uint64_t>(
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, quote))))
            << 32;
    for (int k = 0; k < 8; ++k) {
      const auto bits = static_cast<std::uint8_t>(mask >> (8 * k));
      const __m256i offsets = _mm256_cvtepu8_epi32(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kBitOffsets.at[bits])));
      _mm256_storeu_si256(
          reinterpret_cast<__m256i*>(at),
          _mm256_add_epi32(offsets, _mm256_set1_epi32(static_cast<int>(base) + 8 * k)));
      at += kBitOffsets.count[bits];
    }
  }
  if (base < size) {
    at =
        flattenQuoteMask(quoteMaskBytewise(data, size, base), static_cast<std::uint32_t>(base), at);
  }
  return static_cast<std::size_t>(at - out);
}

// The block's quote offsets compressed out of a vector of 0..63 in one step, then widened
// sixteen at a time: no branch at all.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt"))) std::size_t
indexQuotesAvx512(const char* data, std::size_t size, std::uint32_t* out) {
  const __m512i quote = _mm512_set1_epi8('"');
  const __m512i lanes = _mm512_set_epi8(
      63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41,
      40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
      17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  std::uint32_t* at = out;
  for (std::size_t base = 0; base < size; base += 64) {
    // The last block's load is masked to the data, so it reads nothing past it.
    const std::size_t left = size - base;
    // Three bytes left give the mask 111. The full block is a separate case because bzhi looks at
    // the low eight bits of its index only: 256 bytes left would count as 0 and clear the mask.
    const __mmask64 inside =
        left >= 64 ? ~__mmask64{0} : _bzhi_u64(~0ull, static_cast<unsigned>(left));
    const __m512i bytes = _mm512_maskz_loadu_epi8(inside, data + base);
    const __mmask64 mask = _mm512_mask_cmpeq_epi8_mask(inside, bytes, quote);
    // Moves the lane numbers of the quotes to the front, in order: quotes at bytes 3 and 40 give
    // 3, 40 and then zeros.
    const __m512i packed = _mm512_maskz_compress_epi8(mask, lanes);
    const __m512i offset = _mm512_set1_epi32(static_cast<int>(base));
    const auto count = static_cast<std::size_t>(_mm_popcnt_u64(mask));
    // The zero-masked forms: GCC 12 warns of the plain ones' undefined source.
#define VELTROW_STORE_SIXTEEN(k)                           \
  _mm512_storeu_si512(                                     \
      at + 16 * (k),                                       \
      _mm512_add_epi32(offset, _mm512_maskz_cvtepu8_epi32( \
                                   0xFFFF, _mm512_maskz_extracti32x4_epi32(0xF, packed, (k)))))
    VELTROW_STORE_SIXTEEN(0);
    // The first store covers up to 16 quotes. Beyond that all 64 entries are written, so `out`
    // needs that much room from the current position.
    if (count > 16) {
      VELTROW_STORE_SIXTEEN(1);
      VELTROW_STORE_SIXTEEN(2);
      VELTROW_STORE_SIXTEEN(3);
    }
#undef VELTROW_STORE_SIXTEEN
    at += count;
  }
  return static_cast<std::size_t>(at - out);
}

#endif

// Ordered from the widest vectors to the portable loop, which is always present, so the list is
// never empty. It is built once, on the first call, and the static vector keeps the returned span
// valid.
std::span<const NamedQuoteIndexer> quoteIndexers() {
  static const std::vector<NamedQuoteIndexer> available = [] {
    std::vector<NamedQuoteIndexer> list;
#if defined(__x86_64__)
    // Needed before the feature queries in case this runs during static initialization, ahead of
    // the runtime's own setup.
    __builtin_cpu_init();
    const bool bits = __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                      __builtin_cpu_supports("popcnt");
    if (bits && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi2")) {
      list.push_back({"avx512", &indexQuotesAvx512});
    }
    if (bits && __builtin_cpu_supports("avx2")) list.push_back({"avx2", &indexQuotesAvx2});
    list.push_back({"sse2", &indexQuotesSse2});
#endif
    list.push_back({"portable", &indexQuotesPortable});
    return list;
  }();
  return available;
}

}  // namespace veltrow
