/*
 * Converts link states to their display texts and back through one table, so both directions stay
 * in agreement.
 */
#include "model/link.h"

#include "model/words.h"

#include <array>
#include <utility>

namespace veltrow {
namespace {

constexpr std::array<std::pair<Link, std::string_view>, 5> kTexts{{
    {Link::connected, QT_TRANSLATE_NOOP("Words", "Connected")},
    {Link::disconnected, QT_TRANSLATE_NOOP("Words", "Disconnected")},
    {Link::unknown, QT_TRANSLATE_NOOP("Words", "Unconfirmed")},
    {Link::signalOnly, QT_TRANSLATE_NOOP("Words", "Signal only")},
    {Link::unassigned, QT_TRANSLATE_NOOP("Words", "Unassigned")},
}};

}  // namespace

std::string_view text(Link link) {
  for (const auto& [value, t] : kTexts) {
    if (value == link) return t;
  }
  // Reached only by a value with no row, such as an out-of-range cast.
  return "Unassigned";
}

std::optional<Link> linkFromText(std::string_view t) {
  for (const auto& [value, candidate] : kTexts) {
    // The match is case-sensitive: "connected" gives none.
    if (candidate == t) return value;
  }
  return std::nullopt;
}

}  // namespace veltrow
