#pragma once

#include <cstdint>
#include <optional>

namespace veltrow {

// The named colours the views ask for. The widget layer maps each to the palette or to a fixed
// colour, so the view logic stays free of the toolkit.
enum class SemanticColor {
  primary,    // the ordinary text colour
  secondary,  // dimmed text and neutral marks
  teal,
  green,
  red,
  blue,
  orange,
  pink,
  purple,
  indigo,
  brown,
};

// The fixed colour of an accent as 0xRRGGBB; none for primary and secondary, which follow the
// palette (the window's, or paper for a printed report).
constexpr std::optional<std::uint32_t> accentRgb(SemanticColor color) {
  switch (color) {
    case SemanticColor::primary:
    case SemanticColor::secondary: return std::nullopt;
    case SemanticColor::teal: return 0x2AA8BF;
    case SemanticColor::green: return 0x30B650;
    case SemanticColor::red: return 0xE5453B;
    case SemanticColor::blue: return 0x1D7BF2;
    case SemanticColor::orange: return 0xF08C00;
    case SemanticColor::pink: return 0xE8457A;
    case SemanticColor::purple: return 0x9B59D0;
    case SemanticColor::indigo: return 0x5B5BD6;
    case SemanticColor::brown: return 0x9C7A54;
  }
  return std::nullopt;
}

}  // namespace veltrow
