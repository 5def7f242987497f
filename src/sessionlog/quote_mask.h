#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veltrow {

// Where the double quotes are in the 64 bytes from `base` on: bit k is set when data[base + k]
// is '"'. Bytes at or past `size` count as none. The quote indexes below are built from these
// masks, so a mask is built a whole block at a time: with SSE2 where the compiler has it,
// otherwise eight bytes at a time in ordinary registers.
inline std::uint64_t quoteMaskBytewise(const char* data, std::size_t size, std::size_t base) {
  std::uint64_t mask = 0;
  const std::size_t stop = size - base < 64 ? size : base + 64;
  for (std::size_t i = base; i < stop; ++i) {
    if (data[i] == '"') mask |= std::uint64_t{1} << (i - base);
  }
  return mask;
}

// The same from 64-bit words; needs little-endian byte order, as every supported machine has.
inline std::uint64_t quoteMaskWords(const char* data, std::size_t size, std::size_t base) {
  if constexpr (std::endian::native != std::endian::little) {
    return quoteMaskBytewise(data, size, base);
  } else {
    if (size - base < 64) return quoteMaskBytewise(data, size, base);
    std::uint64_t mask = 0;
    for (int k = 0; k < 8; ++k) {
      std::uint64_t word;
      std::memcpy(&word, data + base + 8 * k, 8);
      const std::uint64_t x = word ^ 0x2222222222222222ull;  // zero where the byte is '"'
      // The high bit of every zero byte of x, exactly (no borrow between bytes).
      constexpr std::uint64_t low = 0x7F7F7F7F7F7F7F7Full;
      const std::uint64_t zero = ~(((x & low) + low) | x | low);
      // Gathers the eight high bits into one byte, byte j to bit j.
      mask |= (((zero >> 7) * 0x0102040810204080ull) >> 56) << (8 * k);
    }
    return mask;
  }
}

inline std::uint64_t quoteMask(const char* data, std::size_t size, std::size_t base) {
#if defined(__SSE2__)
  if (size - base < 64) return quoteMaskBytewise(data, size, base);
  // Written out rather than a loop of four: the compiler kept the loop, and its counter and
  // variable shift were a fifth of the row loop's time.
  const __m128i quote = _mm_set1_epi8('"');
  const char* const p = data + base;
  auto bits = [&](int k) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    return static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, quote))));
  };
  return bits(0) | bits(1) << 16 | bits(2) << 32 | bits(3) << 48;
#else
  return quoteMaskWords(data, size, base);
#endif
}

// The number of double quotes in data[0, size). With SSE2 sixteen bytes a step, each match
// counted in a byte lane and the lanes summed before they can overflow; no popcount needed,
// which the baseline x86-64 target lacks.
inline std::uint64_t countQuotes(const char* data, std::size_t size) {
  std::uint64_t total = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i zero = _mm_setzero_si128();
  while (size - i >= 16) {
    __m128i lanes = _mm_setzero_si128();
    // A lane counts to 255 at most before it is summed.
    const std::size_t steps = std::min<std::size_t>((size - i) / 16, 255);
    for (std::size_t k = 0; k < steps; ++k, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, quote));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    total += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
#endif
  for (; i < size; ++i) total += data[i] == '"';
  return total;
}

// Quote indexes, for the row splitter's fast path: the offsets of every double quote in a
// stretch, in order, so that walking a row's fields is a walk over an array with no search and
// no branch at each 64-byte block.
//
// An indexer writes the offsets of the quotes in data[0, size) to `out` and returns how many
// there are. It stores whole groups before advancing by their count, so `out` needs room for
// size + kQuoteIndexSlack entries. `size` stays below 4 GiB.
inline constexpr std::size_t kQuoteIndexSlack = 64;
using QuoteIndexer = std::size_t (*)(const char* data, std::size_t size, std::uint32_t* out);

// The quotes of one 64-byte block's mask, at `base` on. Eight are written whatever the count:
// a recorded block holds about ten quotes, and a branch per quote would mispredict.
[[gnu::always_inline]] inline std::uint32_t* flattenQuoteMask(std::uint64_t mask,
                                                              std::uint32_t base,
                                                              std::uint32_t* out) {
  const auto count = static_cast<std::size_t>(std::popcount(mask));
  for (int k = 0; k < 8; ++k) {
    out[k] = base + static_cast<std::uint32_t>(std::countr_zero(mask));
    mask &= mask - 1;
  }
  if (count > 8) {
    for (int k = 8; k < 16; ++k) {
      out[k] = base + static_cast<std::uint32_t>(std::countr_zero(mask));
      mask &= mask - 1;
    }
    for (std::size_t k = 16; mask != 0; ++k) {
      out[k] = base + static_cast<std::uint32_t>(std::countr_zero(mask));
      mask &= mask - 1;
    }
  }
  return out + count;
}

// On quoteMaskWords' blocks, for any CPU.
std::size_t indexQuotesPortable(const char* data, std::size_t size, std::uint32_t* out);
#if defined(__x86_64__)
// On quoteMask's SSE2 blocks, which every x86-64 has, eight mask bits at a time through a table.
std::size_t indexQuotesSse2(const char* data, std::size_t size, std::uint32_t* out);
// Chosen at run time where the CPU has them; the build itself targets baseline x86-64.
std::size_t indexQuotesAvx2(const char* data, std::size_t size, std::uint32_t* out);
std::size_t indexQuotesAvx512(const char* data, std::size_t size, std::uint32_t* out);
#endif

struct NamedQuoteIndexer {
  const char* name;
  QuoteIndexer index;
};
// The indexers this CPU can run, the fastest first; the portable one is always there.
std::span<const NamedQuoteIndexer> quoteIndexers();
inline QuoteIndexer fastestQuoteIndexer() {
  return quoteIndexers().front().index;
}

}  // namespace veltrow
