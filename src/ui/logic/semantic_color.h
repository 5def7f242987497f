#pragma once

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

}  // namespace veltrow
