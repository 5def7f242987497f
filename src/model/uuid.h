#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veltrow {

// A 128-bit identifier: incident ids, session tokens, peripheral identifiers.
class Uuid {
 public:
  Uuid() = default;  // all zero
  explicit Uuid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}

  // A fresh random (version 4) identifier.
  static Uuid random();
  // A name-based (version 5, SHA-1) identifier: the same namespace and name always give the
  // same identifier.
  static Uuid fromName(const Uuid& nameSpace, std::string_view name);
  // Parses the 36-character form, either case ("E2C56DB5-DFFB-48D2-B060-D0F5A71096E0").
  static std::optional<Uuid> parse(std::string_view text);

  // Upper-case 36-character form.
  std::string text() const;
  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

  auto operator<=>(const Uuid&) const = default;
  bool operator==(const Uuid&) const = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace veltrow
