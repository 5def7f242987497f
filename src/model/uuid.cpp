/*
 * Makes, reads and writes 128-bit identifiers. random() and fromName() both fill 16 bytes and then
 * overwrite the six bits that hold the version and the variant; fromName() takes its bytes from
 * the local SHA-1. parse() and text() convert from and to the hyphenated hex form, and parse()
 * reads back what text() writes.
 */
#include "model/uuid.h"

#include <random>

namespace veltrow {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Minimal SHA-1, enough for name-based identifiers.
std::array<std::uint8_t, 20> sha1(const std::string& message) {
  std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::string m = message;
  const std::uint64_t bitLength = static_cast<std::uint64_t>(message.size()) * 8;
  // Pads with one 0x80 byte, zeros up to 56 modulo 64 and the 8-byte bit length, so that the size
  // is a multiple of 64. A 19-byte message fits one chunk (20, 56, 64); a 56-byte one needs two
  // (57, 120, 128).
  m.push_back(static_cast<char>(0x80));
  while (m.size() % 64 != 56) m.push_back('\0');
  for (int i = 7; i >= 0; --i) m.push_back(static_cast<char>((bitLength >> (i * 8)) & 0xFF));
  auto rotl = [](std::uint32_t v, int n) { return (v << n) | (v >> (32 - n)); };
  for (std::size_t chunk = 0; chunk < m.size(); chunk += 64) {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
      // Words are big-endian. Going through unsigned char keeps a byte above 0x7F from being
      // sign-extended over its neighbours.
      w[i] = (static_cast<std::uint32_t>(static_cast<unsigned char>(m[chunk + 4 * i])) << 24) |
             (static_cast<std::uint32_t>(static_cast<unsigned char>(m[chunk + 4 * i + 1])) << 16) |
             (static_cast<std::uint32_t>(static_cast<unsigned char>(m[chunk + 4 * i + 2])) << 8) |
             static_cast<std::uint32_t>(static_cast<unsigned char>(m[chunk + 4 * i + 3]));
    }
    for (int i = 16; i < 80; ++i) w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
      std::uint32_t f, k;
      if (i < 20) {
        f = (b & c) | (~b & d);
        k = 0x5A827999;
      } else if (i < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1;
      } else if (i < 60) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8F1BBCDC;
      } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6;
      }
      const std::uint32_t t = rotl(a, 5) + f + e + k + w[i];
      e = d;
      d = c;
      c = rotl(b, 30);
      b = a;
      a = t;
    }
    // The next chunk starts from these sums; unsigned addition wraps at 2^32, as SHA-1 requires.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
  }
  std::array<std::uint8_t, 20> out{};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
  }
  return out;
}

}  // namespace

Uuid Uuid::random() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  std::array<std::uint8_t, 16> b{};
  for (int i = 0; i < 16; i += 8) {
    const std::uint64_t v = engine();
    for (int j = 0; j < 8; ++j) b[i + j] = static_cast<std::uint8_t>(v >> (8 * j));
  }
  // The version goes into the high half of byte 6 and the variant into the top two bits of byte 8:
  // 0xE7 becomes 0x47 there, and 0xFF becomes 0xBF.
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  return Uuid(b);
}

Uuid Uuid::fromName(const Uuid& nameSpace, std::string_view name) {
  // Version 5 hashes the namespace as its 16 raw bytes, not as text.
  std::string message(nameSpace.bytes_.begin(), nameSpace.bytes_.end());
  message.append(name);
  const auto digest = sha1(message);
  std::array<std::uint8_t, 16> b{};
  // The last four of the digest's 20 bytes are dropped.
  for (int i = 0; i < 16; ++i) b[i] = digest[i];
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x50);
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  return Uuid(b);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  std::array<std::uint8_t, 16> b{};
  std::size_t out = 0;
  for (std::size_t i = 0; i < 36;) {
    // The groups between the hyphens have even lengths, so a pair of digits never straddles one.
    // The last pair starts at 34, which keeps i + 1 inside the text.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    const int hi = hexValue(text[i]);
    const int lo = hexValue(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    b[out++] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  return Uuid(b);
}

std::string Uuid::text() const {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string s;
  s.reserve(36);
  for (std::size_t i = 0; i < 16; ++i) {
    // Two digits a byte put these hyphens at positions 8, 13, 18 and 23, where parse() expects
    // them.
    if (i == 4 || i == 6 || i == 8 || i == 10) s.push_back('-');
    s.push_back(digits[bytes_[i] >> 4]);
    s.push_back(digits[bytes_[i] & 0x0F]);
  }
  return s;
}

}  // namespace veltrow
