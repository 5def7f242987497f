#include "model/link.h"

#include <array>
#include <utility>

namespace veltrow {
namespace {

constexpr std::array<std::pair<Link, std::string_view>, 5> kTexts{{
    {Link::connected, "Connected"},
    {Link::disconnected, "Disconnected"},
    {Link::unknown, "Unconfirmed"},
    {Link::signalOnly, "Signal only"},
    {Link::unassigned, "Unassigned"},
}};

}  // namespace

std::string_view text(Link link) {
  for (const auto& [value, t] : kTexts) {
    if (value == link) return t;
  }
  return "Unassigned";
}

std::optional<Link> linkFromText(std::string_view t) {
  for (const auto& [value, candidate] : kTexts) {
    if (candidate == t) return value;
  }
  return std::nullopt;
}

}  // namespace veltrow
